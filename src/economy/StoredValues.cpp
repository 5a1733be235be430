/*
 * Reads typed values from the preference store and falls back to the caller's default. Each reader
 * probes with an unlikely fallback value, then uses HasKey to tell an absent entry from a damaged
 * one. Damage is logged through ReportStoredOnce, which remembers the keys already reported until
 * an engine reset.
 */
#include "economy/StoredValues.h"

#include <cctype>
#include <limits>
#include <set>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"

namespace aegis {

namespace {
std::set<std::string, std::less<>>& Reported() {
  static std::set<std::string, std::less<>> keys;
  // A static initialiser runs once, so the reset hook is added on the first call only.
  static const bool hooked = (Engine::AddResetHook([] { keys.clear(); }), true);
  (void)hooked;
  return keys;
}
}  // namespace

void ReportStoredOnce(std::string_view key, std::string_view message) {
  // A second message under the same key is dropped even if its text differs.
  if (!Reported().emplace(key).second) return;
  Log::Error(std::string(message));
}

bool ReadStoredBool(std::string_view key, bool defaultValue) {
  if (!Prefs::HasKey(key)) return defaultValue;
  // The \x01 fallback marks an entry that is not text. Lowering the case changes only this copy;
  // the error line reads the original spelling again.
  std::string text = Prefs::GetString(key, "\x01");
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "true") return true;
  if (text == "false") return false;
  ReportStoredOnce(key, "\"" + std::string(key) + "\" holds " +
                            (text == "\x01" ? std::string("a value that is not text")
                                            : "\"" + Prefs::GetString(key) + "\"") +
                            ", not \"True\" or \"False\"; using " +
                            (defaultValue ? "True" : "False"));
  return defaultValue;
}

void WriteStoredBool(std::string_view key, bool value) {
  Prefs::SetString(key, value ? "True" : "False");
}

int ReadStoredInt(std::string_view key, int defaultValue) {
  constexpr int lo = std::numeric_limits<int>::min();
  // Any result other than the smallest int must be the stored value. If that one comes back, a
  // second probe with a different fallback shows whether it is really stored.
  const int v = Prefs::GetInt(key, lo);
  if (v != lo) return v;
  // The sentinel came back: either it is stored, or the entry is absent or of another type.
  if (Prefs::GetInt(key, lo + 1) == lo) return lo;
  if (Prefs::HasKey(key))
    ReportStoredOnce(key, "\"" + std::string(key) +
                              "\" holds a value that is not an integer; using " +
                              std::to_string(defaultValue));
  return defaultValue;
}

}  // namespace aegis
