// UTC time points as ISO 8601 text, "2024-05-01T12:34:56.789Z", for the services' files.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace aegis {

using WallClock = std::chrono::system_clock;

std::string FormatIsoUtc(WallClock::time_point t);
// Accepts what FormatIsoUtc writes, with or without the milliseconds; nullopt otherwise.
std::optional<WallClock::time_point> ParseIsoUtc(std::string_view text);

}  // namespace aegis
