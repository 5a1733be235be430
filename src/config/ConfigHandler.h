// The common configurations, each read through ObjectConfig::GetConfig of its class.
#pragma once

namespace aegis {

class GameConfig;
class LevelsConfig;
class SoundConfig;
class VisualConfig;
class PopupsConfig;
class FakeShadowConfig;
class TrajectoryConfig;
class EmojyConfig;

class ConfigHandler {
 public:
  // Each throws ConfigError when its asset is missing; null when the asset under that name is
  // a configuration of another class.
  static GameConfig* Main();
  static LevelsConfig* Levels();
  static SoundConfig* Sounds();
  static VisualConfig* Visual();
  static PopupsConfig* Popups();
  static FakeShadowConfig* FakeShadow();
  static TrajectoryConfig* Trajectory();
  static EmojyConfig* Emojy();
};

}  // namespace aegis
