// Starting a run at a chosen level of the catalogue, for balance runs and tests: the progress
// counters are set as a player who got there by winning every level before it would have them,
// so the game meets the level the ordinary way.
#pragma once

#include <string>
#include <vector>

namespace aegis {

// The catalogue's level names in play order: the tutorial, then the main list.
std::vector<std::string> CatalogueLevels();

// Sets the stored progress to just before `name` starts; false with one line in `error` if the
// catalogue has no such level.
bool PlaceProgressAt(const std::string& name, std::string& error);

}  // namespace aegis
