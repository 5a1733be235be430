/*
 * Reads and writes one counter straight through the number-as-text preference helpers, caching
 * nothing.
 */
#include "game/Stats.h"

#include "game/NumberText.h"

namespace aegis {

double Stats::PlaysCount() { return GetNumberPref("PlaysCount_Counter", "0"); }
void Stats::SetPlaysCount(double value) { SetNumberPref("PlaysCount_Counter", value); }

}  // namespace aegis
