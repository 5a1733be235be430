// Game analytics: progression events, each one JSON line appended to analytics.jsonl in the
// data folder: {"event":"progression","status":"Start","level":"Level 1","time":"…Z"}.
#pragma once

#include <filesystem>
#include <string_view>

namespace aegis {

enum class ProgressionStatus { Start, Complete, Fail };

class Analytics {
 public:
  // Once per run; events sent before it are recorded all the same.
  static void Initialize();
  static bool initialized();
  // Dropped when `levelName` is empty.
  static void ProgressionEvent(ProgressionStatus status, std::string_view levelName);

  // Also print each event to stdout, one line, without the time (the app's --events):
  // {"event":"progression","status":"Start","level":"Level 1"}
  static void SetPrintEvents(bool print);

  static std::filesystem::path filePath();  // data folder / analytics.jsonl
};

}  // namespace aegis
