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
    if (_mainGeneration == Resources::Generation()) return _main;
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
  // Valid while `_mainGeneration` matches the resource system's.
  inline static GameConfig* _main = nullptr;
  inline static std::uint32_t _mainGeneration = 0;
  static GameConfig* LoadMain();
};

}  // namespace aegis
