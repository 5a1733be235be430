/*
 * Converts between wall-clock time and fixed-width UTC text with milliseconds. The parser works by
 * character position and checks the whole length, so text with anything after the 'Z' is refused.
 */
#include "platform/services/IsoTime.h"

#include <cstdio>
#include <ctime>

namespace aegis {

std::string FormatIsoUtc(WallClock::time_point t) {
  using namespace std::chrono;
  const auto ms = time_point_cast<milliseconds>(t).time_since_epoch().count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  int frac = static_cast<int>(ms % 1000);
  // Division rounds toward zero, so times before 1970 need a borrow: -1 ms gives second 0 and rest
  // -1, which becomes second -1 and 999, or 23:59:59.999.
  if (frac < 0) {
    frac += 1000;
    --secs;
  }
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, frac);
  return buf;
}

std::optional<WallClock::time_point> ParseIsoUtc(std::string_view text) {
  auto digits = [&](std::size_t at, std::size_t n, int& out) {
    if (at + n > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int y, mo, d, h, mi, s, ms = 0;
  // 20 is the length without milliseconds; testing it before the fixed positions keeps every index
  // below within the text.
  if (!digits(0, 4, y) || text.size() < 20 || text[4] != '-' || !digits(5, 2, mo) ||
      text[7] != '-' || !digits(8, 2, d) || text[10] != 'T' || !digits(11, 2, h) ||
      text[13] != ':' || !digits(14, 2, mi) || text[16] != ':' || !digits(17, 2, s))
    return std::nullopt;
  std::size_t at = 19;
  if (text[at] == '.') {
    if (!digits(at + 1, 3, ms)) return std::nullopt;
    at += 4;
  }
  if (at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
  // Second 60 admits a leap second, which timegm carries into the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC; mktime would apply the local time zone.
  const std::time_t secs = timegm(&tm);
  return WallClock::time_point(std::chrono::seconds(secs)) + std::chrono::milliseconds(ms);
}

}  // namespace aegis
