// Screenshots for testers, written into the data folder.
#pragma once

#include <chrono>
#include <string>

#include "platform/core/Routine.h"

namespace aegis {

class Behaviour;

class DeveloperTools {
 public:
  static constexpr const char* TagToIgnore = "IgnoreForScreenshot";

  // "Screen" + the year twice + "_MM_dd_HH_mm_ss_" + the millisecond as four digits + ".png".
  static std::string ScreenshotName(int year, int month, int day, int hour, int minute, int second,
                                    int millisecond);
  // The name for a moment of the local clock.
  static std::string ScreenshotName(std::chrono::system_clock::time_point when);

  // With `exceptions`, or while no game runs, the screen is captured at once. Otherwise the
  // objects tagged TagToIgnore are hidden for one frame's capture and shown again. Returns the
  // file's path. Two shots within one millisecond get different names.
  static std::string TakeScreenshot(bool exceptions);
  // The hidden capture as a waiting routine of `host`: the tagged objects that are on go off,
  // the frame ends, the screen is captured into `path`, and those objects come back on, also
  // when the routine is cut short (its host disabled or destroyed).
  static RoutineHandle HideAndCapture(Behaviour* host, const std::string& path);
};

}  // namespace aegis
