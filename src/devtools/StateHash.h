// A fingerprint of the end state of a run: two runs with one seed and one input must agree.
#pragma once

#include <cstdint>
#include <string>

namespace aegis {

// FNV-1a over every object's name and local placement (scene order, depth first) and the saved
// progress counters. Placements are rounded to 1/1000 so that -0 and 0 agree.
std::uint64_t StateHashValue();
// The same as 16 lower-case hex digits.
std::string StateHash();

}  // namespace aegis
