/*
 * Carries the window's place between runs through five preference keys: one function fills the
 * renderer options from them before the window opens, the other writes them back while it is still
 * open.
 */
#include "WindowPlacement.h"

#include "platform/render/Window.h"
#include "platform/services/Prefs.h"

namespace aegis::app {

namespace {
constexpr const char* kX = "Window.X";
constexpr const char* kY = "Window.Y";
constexpr const char* kWidth = "Window.Width";
constexpr const char* kHeight = "Window.Height";
constexpr const char* kFullscreen = "Window.Fullscreen";
}  // namespace

void ApplyWindowPlacement(const Options& opt, RendererOptions& ro) {
  // A headless run ignores the stored place, so its size depends on the command line alone.
  if (opt.headless) {
    if (opt.width > 0) {
      ro.width = opt.width;
      ro.height = opt.height;
    }
    return;
  }
  // Remembered values are only hints: the window code fits them to the displays present.
  ro.width = Prefs::GetInt(kWidth, 0);
  ro.height = Prefs::GetInt(kHeight, 0);
  // One bad side drops both: a stored 1280 by 0 counts as no size.
  if (ro.width <= 0 || ro.height <= 0) ro.width = ro.height = 0;
  if (Prefs::HasKey(kX) && Prefs::HasKey(kY))
    ro.position = std::make_pair(Prefs::GetInt(kX), Prefs::GetInt(kY));
  ro.fullscreen = Prefs::GetInt(kFullscreen, 0) != 0;
  // ToSize sets both sides or neither, so testing the width is enough.
  if (opt.width > 0) {
    ro.width = opt.width;
    ro.height = opt.height;
  }
  // Tests whether the option was given, not its value, so --windowed overrides a stored
  // fullscreen.
  if (opt.fullscreen) ro.fullscreen = *opt.fullscreen;
}

void SaveWindowPlacement() {
  if (!Window::IsOpen()) return;
  const WindowPlacement p = Window::placement();
  if (p.width <= 0 || p.height <= 0) return;
  // Lives to the end of the function, so all five writes fall into one group.
  Prefs::WriteGroup group;
  Prefs::SetInt(kX, p.x);
  Prefs::SetInt(kY, p.y);
  Prefs::SetInt(kWidth, p.width);
  Prefs::SetInt(kHeight, p.height);
  Prefs::SetInt(kFullscreen, p.fullscreen ? 1 : 0);
}

}  // namespace aegis::app
