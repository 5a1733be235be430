// Reads of stored integers that tell a damaged entry (a value of another type under the key)
// from an absent one: damage reads as the default, with one error line per key and process.
#pragma once

#include <string_view>

namespace aegis {

int ReadStoredInt(std::string_view key, int defaultValue);
// "True" / "False" in any case; absent reads `defaultValue`, any other text too, with one error
// line per key.
bool ReadStoredBool(std::string_view key, bool defaultValue);
void WriteStoredBool(std::string_view key, bool value);
// Logs `message` once per `key` for the rest of the run (tests reset it with the engine).
void ReportStoredOnce(std::string_view key, std::string_view message);

}  // namespace aegis
