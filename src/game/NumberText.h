// Numbers kept as text in the preference store, in the default number format: the shortest
// decimal that reads back to the same double ("1", "2.5", "1e+21").
#pragma once

#include <string>
#include <string_view>

namespace aegis {

std::string FormatNumber(double value);
// `fallback` (with one error line naming `key`) when the text is not a number.
double ParseNumber(std::string_view text, double fallback, std::string_view key);

// The number stored as text under `key`, `defaultText` when absent.
double GetNumberPref(std::string_view key, std::string_view defaultText);
void SetNumberPref(std::string_view key, double value);

}  // namespace aegis
