/*
 * Converts doubles to and from text and keeps them as strings in the preference store. Reads parse
 * the stored text against a parsed default; writes format the value first.
 */
#include "game/NumberText.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/services/Prefs.h"

namespace aegis {

std::string FormatNumber(double value) {
  // The shortest form of a double needs at most 24 characters, so 32 leave room and the error code
  // is not checked.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

double ParseNumber(std::string_view text, double fallback, std::string_view key) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed: "12abc" yields 12 but stops early, so it counts as an error,
  // as does empty text.
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) {
    Log::Error("\"" + std::string(key) + "\" holds \"" + std::string(text) +
               "\", which is not a number; using " + FormatNumber(fallback));
    return fallback;
  }
  return v;
}

double GetNumberPref(std::string_view key, std::string_view defaultText) {
  const std::string text = Prefs::GetString(key, defaultText);
  // The default is parsed on each read, before the stored text, so a malformed default logs an
  // error and becomes 0 even when the stored text is good.
  return ParseNumber(text, ParseNumber(defaultText, 0, key), key);
}

void SetNumberPref(std::string_view key, double value) {
  Prefs::SetString(key, FormatNumber(value));
}

}  // namespace aegis
