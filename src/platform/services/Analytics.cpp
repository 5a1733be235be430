#include "platform/services/Analytics.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/DataFolder.h"
#include "platform/services/IsoTime.h"

namespace aegis {

namespace {

bool s_initialized = false;
bool s_print = false;
bool s_warned = false;
bool s_warnedNoName = false;
bool s_warnedFull = false;

const char* StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "Start";
}

// A JSON string literal; invalid UTF-8 is replaced rather than thrown on.
std::string Quote(std::string_view s) {
  return nlohmann::json(std::string(s))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void Analytics::Initialize() {
  if (s_initialized) return;
  s_initialized = true;
  // Each run starts a file of its own; the last few runs are kept, like the log.
  if (DataFolder::Ensure()) Log::RotateFiles(filePath(), Log::kKeptRuns);
}

bool Analytics::initialized() { return s_initialized; }
void Analytics::SetPrintEvents(bool print) { s_print = print; }
std::filesystem::path Analytics::filePath() { return DataFolder::Path() / "analytics.jsonl"; }

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view levelName) {
  // An event without a level is worthless to the dashboards; its cause (a missing level) is
  // reported where it was found.
  if (levelName.empty()) {
    if (!s_warnedNoName) {
      s_warnedNoName = true;
      Log::Warning("analytics: progression events without a level name are not sent");
    }
    return;
  }
  // Fixed key order: scripts read these lines as text too.
  const std::string head = std::string("{\"event\":\"progression\",\"status\":\"") +
                           StatusName(status) + "\",\"level\":" + Quote(levelName);
  if (s_print) {
    std::fputs((head + "}\n").c_str(), stdout);
    std::fflush(stdout);
  }
  const std::string line = head + ",\"time\":\"" + FormatIsoUtc(WallClock::now()) + "\"}\n";
  const std::filesystem::path file = filePath();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && size + line.size() > Log::kMaxFileBytes) {
    if (!s_warnedFull) Log::Warning("analytics: " + file.string() + " is full (5 MB) for this run");
    s_warnedFull = true;
    return;
  }
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line;
  out.flush();
  if (!out && !s_warned) {
    s_warned = true;  // once: a read-only data folder must not flood the log
    Log::Error("analytics: cannot append to " + file.string());
  }
}

}  // namespace aegis
