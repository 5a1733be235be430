// The game's one window (SDL2 with an OpenGL 3.3 core context). Static: there is one.
#pragma once

#include <string>

#include "platform/render/RenderTypes.h"

namespace aegis {

class Window {
 public:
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

  // ---- used by the renderer ----
  struct CreateInfo {
    std::string title;
    int width, height;
    bool hidden;
    bool vsync;
  };
  static bool _Create(const CreateInfo& info);
  static void _Destroy();
  // Lets SDL video and the GL driver go (they stay loaded after _Destroy).
  static void _UnloadDriver();
  static void _Swap();
  static bool _vsyncActive();
};

}  // namespace aegis
