/*
 * Maps each progress value to its own preference key, with a default for a key not yet stored. The
 * attempt count is the exception: its key depends on another stored value, the main level number.
 */
#include "game/GlobalParameters.h"

#include <string>

#include "game/NumberText.h"
#include "platform/services/Prefs.h"

namespace aegis {

namespace {
// Built afresh on each call, so changing LevelNumber switches counters: at level 3 the key is
// "ATTEMPT_COUNT_3". A caller that resets the count after advancing resets the new level's.
std::string AttemptKey() {
  return "ATTEMPT_COUNT_" + std::to_string(GlobalParameters::LevelNumber());
}
}  // namespace

int GlobalParameters::LevelNumber() { return Prefs::GetInt("LevelNumberG", 0); }
void GlobalParameters::SetLevelNumber(int value) { Prefs::SetInt("LevelNumberG", value); }
int GlobalParameters::LevelNumberTutorial() { return Prefs::GetInt("LevelNumberT", 0); }
void GlobalParameters::SetLevelNumberTutorial(int value) { Prefs::SetInt("LevelNumberT", value); }
int GlobalParameters::AttemptCount() { return Prefs::GetInt(AttemptKey(), 0); }
void GlobalParameters::SetAttemptCount(int value) { Prefs::SetInt(AttemptKey(), value); }
int GlobalParameters::SkinID() { return Prefs::GetInt("SkinIDG", 0); }
void GlobalParameters::SetSkinID(int value) { Prefs::SetInt("SkinIDG", value); }
double GlobalParameters::DoubleLevelNumber() { return GetNumberPref("LEVELNUM", "1"); }
void GlobalParameters::SetDoubleLevelNumber(double value) { SetNumberPref("LEVELNUM", value); }

}  // namespace aegis
