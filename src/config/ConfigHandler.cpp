/*
 * Forwards each accessor to ObjectConfig::GetConfig, whose slot per class makes repeated calls
 * cheap. The configuration headers are included here because GetConfig needs complete types, while
 * ConfigHandler.h gets by with forward declarations.
 */
#include "config/ConfigHandler.h"

#include "config/EmojyConfig.h"
#include "config/FakeShadowConfig.h"
#include "config/GameConfig.h"
#include "config/LevelsConfig.h"
#include "config/PopupsConfig.h"
#include "config/SoundConfig.h"
#include "config/TrajectoryConfig.h"
#include "config/VisualConfig.h"

namespace aegis {

GameConfig* ConfigHandler::LoadMain() {
  GameConfig* config = ObjectConfig::GetConfig<GameConfig>();  // throws before the slot is touched
  // Registered before the pointer is stored, so an unload resets _main and Main comes back here. A
  // null config is not remembered: the next Main call loads again.
  Resources::ClearOnUnload(&_main);
  _main = config;
  return config;
}
LevelsConfig* ConfigHandler::Levels() { return ObjectConfig::GetConfig<LevelsConfig>(); }
SoundConfig* ConfigHandler::Sounds() { return ObjectConfig::GetConfig<SoundConfig>(); }
VisualConfig* ConfigHandler::Visual() { return ObjectConfig::GetConfig<VisualConfig>(); }
PopupsConfig* ConfigHandler::Popups() { return ObjectConfig::GetConfig<PopupsConfig>(); }
FakeShadowConfig* ConfigHandler::FakeShadow() {
  return ObjectConfig::GetConfig<FakeShadowConfig>();
}
TrajectoryConfig* ConfigHandler::Trajectory() {
  return ObjectConfig::GetConfig<TrajectoryConfig>();
}
EmojyConfig* ConfigHandler::Emojy() { return ObjectConfig::GetConfig<EmojyConfig>(); }

}  // namespace aegis
