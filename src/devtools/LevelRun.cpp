/*
 * Lists the catalogue's levels, writes the saved progress that leads to a named one, and counts
 * the civilians of the running game. PlaceProgressAt searches the tutorial list and then the main
 * list, and writes nothing unless it finds the name.
 */
#include "devtools/LevelRun.h"

#include "combat/CivilHuman.h"
#include "combat/Game.h"
#include "combat/PlayerStats.h"
#include "config/ConfigHandler.h"
#include "config/LevelsConfig.h"
#include "control/PlayerMovement.h"
#include "game/GlobalParameters.h"
#include "platform/services/Prefs.h"

namespace aegis {

namespace {

// Only a ConfigError becomes null; other exceptions pass through to the caller.
const LevelsConfig* Catalogue() {
  try {
    return ConfigHandler::Levels();
  } catch (const ConfigError&) {
    return nullptr;
  }
}

}  // namespace

std::vector<std::string> CatalogueLevels() {
  std::vector<std::string> names;
  const LevelsConfig* levels = Catalogue();
  if (!levels) return names;
  for (const auto* list : {&levels->tutorial, &levels->main})
    for (const Ref<LevelInfo>& level : *list)
      if (level) names.push_back(level->GetName());
  return names;
}

bool PlaceProgressAt(const std::string& name, std::string& error) {
  const LevelsConfig* levels = Catalogue();
  if (!levels) {
    error = "--level " + name + ": the level catalogue Configs/LevelsConfig cannot be read";
    return false;
  }
  const int tutorials = static_cast<int>(levels->tutorial.size());
  // With 2 tutorials, the main level at index 2 gives tutorial 2, main 2 and finished 4, so the
  // label counter is 4 and the double level number 5.
  auto place = [&](int tutorial, int main, int finished) {
    // Holds the writes together until the lambda ends, so that progress is not stored half
    // changed.
    Prefs::WriteGroup group;
    GlobalParameters::SetLevelNumberTutorial(tutorial);
    GlobalParameters::SetLevelNumber(main);
    Prefs::SetInt("TUTORIAL_COMPLETED", finished > 0 ? 1 : 0);
    Prefs::SetInt("l", finished);  // the level label counts finished levels
    GlobalParameters::SetDoubleLevelNumber(finished + 1);
  };
  // The first match wins if a name occurs twice. Empty slots are passed over but still count in
  // the indexes.
  for (int i = 0; i < tutorials; ++i)
    if (levels->tutorial[i] && levels->tutorial[i]->GetName() == name) {
      place(i, 0, i);
      return true;
    }
  for (int i = 0; i < static_cast<int>(levels->main.size()); ++i)
    if (levels->main[i] && levels->main[i]->GetName() == name) {
      place(tutorials, i, tutorials + i);
      return true;
    }
  std::string known;
  for (const std::string& n : CatalogueLevels()) known += (known.empty() ? "" : ", ") + n;
  error = "--level " + name + ": no such level in Configs/LevelsConfig (it has " + known + ")";
  return false;
}

Civilians CountCivilians() {
  Civilians n;
  Game* director = Game::Instance.get();
  PlayerMovement* shield = director ? director->PlayerMovement() : nullptr;
  const PlayerStats* stats = shield ? shield->playerStats.get() : nullptr;
  // With no running game the answer is 0 of 0, which does not mean that the civilians died.
  if (!stats) return n;
  for (const Ref<CivilHuman>& c : stats->civilsHumans) {
    // An entry whose civilian or unit is gone counts in neither number, so `all` can be smaller
    // than the list.
    if (!c || !c->unit) continue;
    ++n.all;
    n.living += !c->unit->IsDead();
  }
  return n;
}

}  // namespace aegis
