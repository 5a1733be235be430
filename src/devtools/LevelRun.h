// Runs of one chosen level, for balance runs and tests: the progress counters are set as a
// player who got there by winning every level before it would have them, so the game meets the
// level the ordinary way; at the verdict, how many civilians are left tells how close it was.
#pragma once

#include <string>
#include <vector>

namespace aegis {

// The catalogue's level names in play order: the tutorial, then the main list.
std::vector<std::string> CatalogueLevels();

// Sets the stored progress to just before `name` starts; false with one line in `error` if the
// catalogue has no such level.
bool PlaceProgressAt(const std::string& name, std::string& error);

// The civilians the shield guards in the running level: how many live, of how many.
struct Civilians {
  int living = 0, all = 0;
};
Civilians CountCivilians();

}  // namespace aegis
