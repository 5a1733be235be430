// The game's one window (SDL2 with an OpenGL 3.3 core context). Static: there is one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace aegis {

// A window's place on the desktop, in points; for remembering it between runs.
struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  bool fullscreen = false;
};

struct DisplayArea {
  int x = 0, y = 0, width = 0, height = 0;  // usable bounds: without panels and docks
};

class Window {
 public:
  // Where a first window goes. Without a size (0): the portrait 540 × 960, made smaller to fit
  // the first display's usable area. With one (given, or remembered), it is shrunk (keeping its
  // aspect) and moved so that it lies whole on the display under its centre (else the first
  // one). Without a position, it is centred there. No displays: the request as it is.
  static WindowPlacement Fit(int width, int height, std::optional<std::pair<int, int>> position,
                             const std::vector<DisplayArea>& displays);
  // The usable areas of the displays present (empty without video).
  static std::vector<DisplayArea> Displays();
  // The windowed place (also while fullscreen: where it returns to) and the fullscreen flag.
  static WindowPlacement placement();

  static bool IsOpen();
  // Size in window points, and the drawable size in pixels (larger on high-density displays).
  static PixelSize size();
  static PixelSize drawableSize();
  static float pixelsPerPoint();

  static bool IsFullscreen();
  static void SetFullscreen(bool on);  // desktop fullscreen; back to the last windowed size
  static void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
  static void SetTitle(const std::string& title);
  // Refresh rate of the window's display in Hz, 0 when unknown (virtual displays).
  static int refreshRate();
  // Called, after one error line, when the display server goes away under a running window. The
  // windowing library would otherwise exit the process from inside its own call, running static
  // destructors under live game objects. It should close what must be closed and end the
  // process; if it returns, the process ends with status 1.
  static void SetDisplayLostHandler(void (*handler)());

  // ---- used by the renderer ----
  struct CreateInfo {
    std::string title;
    int width, height;  // points; 0: fit the display (shown windows are fitted, hidden ones not)
    bool hidden;
    bool vsync;
    std::optional<std::pair<int, int>> position;  // remembered top-left, in points
    bool fullscreen = false;
  };
  static bool _Create(const CreateInfo& info);
  static void _Destroy();
  // Lets SDL video and the GL driver go (they stay loaded after _Destroy).
  static void _UnloadDriver();
  static void _Swap();
  static bool _vsyncActive();
};

}  // namespace aegis
