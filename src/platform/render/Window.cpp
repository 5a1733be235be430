#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace aegis {

namespace {

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
  bool vsync = false;
};

WindowState& S() {
  static WindowState s;
  return s;
}

}  // namespace

bool Window::IsOpen() { return S().window != nullptr; }

PixelSize Window::size() {
  PixelSize p;
  if (S().window) SDL_GetWindowSize(S().window, &p.width, &p.height);
  return p;
}

PixelSize Window::drawableSize() {
  PixelSize p;
  if (S().window) SDL_GL_GetDrawableSize(S().window, &p.width, &p.height);
  return p;
}

float Window::pixelsPerPoint() {
  const PixelSize s = size(), d = drawableSize();
  return s.width > 0 ? static_cast<float>(d.width) / static_cast<float>(s.width) : 1.f;
}

bool Window::IsFullscreen() {
  return S().window && (SDL_GetWindowFlags(S().window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool on) {
  if (!S().window || on == IsFullscreen()) return;
  if (SDL_SetWindowFullscreen(S().window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("window: cannot switch fullscreen (") + SDL_GetError() + ")");
}

void Window::SetTitle(const std::string& title) {
  if (S().window) SDL_SetWindowTitle(S().window, title.c_str());
}

int Window::refreshRate() {
  if (!S().window) return 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(S().window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

bool Window::_Create(const CreateInfo& info) {
  WindowState& s = S();
  if (s.window) return true;
  if (!s.videoStarted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error(std::string("window: cannot start SDL video (") + SDL_GetError() + ")");
      return false;
    }
    s.videoStarted = true;
    // The GL driver is loaded once for the process: loading it per window is slow, and some
    // drivers keep memory that they free only at exit.
    if (SDL_GL_LoadLibrary(nullptr) != 0)
      Log::Warning(std::string("window: no OpenGL library (") + SDL_GetError() + ")");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene draws into its own framebuffers; the window only receives the finished image.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= info.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  s.window = SDL_CreateWindow(info.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              info.width, info.height, flags);
  if (!s.window) {
    Log::Error(std::string("window: cannot create (") + SDL_GetError() + ")");
    _Destroy();
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    Log::Error(std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
    _Destroy();
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  s.vsync = false;
  if (info.vsync) {
    // Adaptive first (late frames tear instead of waiting a whole refresh), then plain.
    s.vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return true;
}

void Window::_Destroy() {
  WindowState& s = S();
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) SDL_DestroyWindow(s.window);
  s.context = nullptr;
  s.window = nullptr;
  // SDL video (and with it the GL driver) stays up until the process ends.
}

void Window::_UnloadDriver() {
  WindowState& s = S();
  if (s.window) _Destroy();
  if (!s.videoStarted) return;
  SDL_GL_UnloadLibrary();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.videoStarted = false;
}

void Window::_Swap() {
  if (S().window) SDL_GL_SwapWindow(S().window);
}

bool Window::_vsyncActive() { return S().vsync; }

}  // namespace aegis
