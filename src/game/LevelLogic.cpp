#include "game/LevelLogic.h"

#include "config/ConfigHandler.h"
#include "config/LevelsConfig.h"
#include "game/GlobalParameters.h"

namespace aegis {

LevelInfo* LevelLogic::CurrentInfo() {
  LevelsConfig* levels = nullptr;
  try {
    levels = ConfigHandler::Levels();
  } catch (const ConfigError&) {
    return nullptr;  // GameLogic reports the missing catalogue once, at start
  }
  if (!levels) return nullptr;
  const int tutorialCount = static_cast<int>(levels->tutorial.size());
  int t = GlobalParameters::LevelNumberTutorial();
  if (t >= 0 && t < tutorialCount) {
    // A missing tutorial entry (reported at start) is passed over like a missing main entry,
    // and the index stored, so the next advance goes on from the level actually played.
    while (t < tutorialCount && !levels->tutorial[t]) ++t;
    if (t != GlobalParameters::LevelNumberTutorial()) GlobalParameters::SetLevelNumberTutorial(t);
    if (t < tutorialCount) return levels->tutorial[t].get();
  }

  int n = GlobalParameters::LevelNumber();
  if (n < 0 || n >= static_cast<int>(levels->main.size())) n = 0;
  GlobalParameters::SetLevelNumber(n);
  if (levels->main.empty()) return nullptr;  // "Levels not found" was logged at start
  if (LevelInfo* info = levels->main[n].get()) return info;
  for (std::size_t i = 0; i < levels->main.size(); ++i) {
    if (LevelInfo* info = levels->main[i].get()) {
      GlobalParameters::SetLevelNumber(static_cast<int>(i));
      return info;
    }
  }
  return nullptr;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::LevelLogic);
