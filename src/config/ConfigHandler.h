// The common configurations, each read through ObjectConfig::GetConfig of its class.
#pragma once

#include <cstdint>

#include "platform/assets/Resources.h"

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
  // The game configuration is read in hot paths, so its cached answer is checked inline.
  static GameConfig* Main() {
    if (void* cached = _main) return static_cast<GameConfig*>(cached);
    return LoadMain();
  }
  static LevelsConfig* Levels();
  static SoundConfig* Sounds();
  static VisualConfig* Visual();
  static PopupsConfig* Popups();
  static FakeShadowConfig* FakeShadow();
  static TrajectoryConfig* Trajectory();
  static EmojyConfig* Emojy();

 private:
  // A GameConfig, cleared by the resource system whenever it unloads everything.
  inline static void* _main = nullptr;
  static GameConfig* LoadMain();
};

}  // namespace aegis
