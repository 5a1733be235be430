// Screenshots of the rendered frame, as PNG files.
#pragma once

#include <string>

namespace aegis {

class ScreenCapture {
 public:
  // Writes `path` (folders are created) once the current frame has rendered: right away when
  // asked after this frame's render phase (end-of-frame routines), else after the next one.
  // Headless runs have no image and write nothing (one warning). The image has the window's
  // drawable size; superSize is accepted for callers that pass it and does not scale.
  static void CaptureScreenshot(const std::string& path, int superSize = 1);
};

}  // namespace aegis
