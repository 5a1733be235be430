#include "platform/render/Window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "platform/core/Log.h"

namespace aegis {

namespace {

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
  bool vsync = false;
  WindowPlacement windowed;  // the last windowed place
};

WindowState& S() {
  static WindowState s;
  return s;
}

void (*displayLost)() = nullptr;

// The display library is loaded by SDL at run time, so its I/O error hook is looked up in the
// copy already loaded rather than linked. Its default hook calls exit() from inside the library.
int OnDisplayConnectionLost(void*) {
  Log::Error("window: the connection to the display was lost; stopping");
  if (displayLost) displayLost();
  std::_Exit(1);
}

void CatchDisplayLoss() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") return;
  void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return;
  using IoHandler = int (*)(void*);
  using SetIoHandler = IoHandler (*)(IoHandler);
  if (auto set = reinterpret_cast<SetIoHandler>(dlsym(lib, "XSetIOErrorHandler")))
    set(&OnDisplayConnectionLost);
  dlclose(lib);  // only drops the reference NOLOAD took; SDL keeps the library loaded
}

}  // namespace

void Window::SetDisplayLostHandler(void (*handler)()) { displayLost = handler; }

// Room left for the title bar and borders a window manager adds around the window.
constexpr int kFrameMargin = 48;

WindowPlacement Window::Fit(int width, int height, std::optional<std::pair<int, int>> position,
                            const std::vector<DisplayArea>& displays) {
  WindowPlacement p;
  const bool sized = width > 0 && height > 0;
  p.width = sized ? width : 540;
  p.height = sized ? height : 960;
  if (displays.empty()) {
    if (position) std::tie(p.x, p.y) = *position;
    return p;
  }
  // The display under the window's centre, else the first.
  const DisplayArea* on = &displays.front();
  if (position) {
    const int cx = position->first + p.width / 2, cy = position->second + p.height / 2;
    for (const DisplayArea& d : displays)
      if (cx >= d.x && cx < d.x + d.width && cy >= d.y && cy < d.y + d.height) on = &d;
  }
  const int roomW = std::max(1, on->width), roomH = std::max(1, on->height - kFrameMargin);
  if (p.width > roomW || p.height > roomH) {
    const double k =
        std::min(static_cast<double>(roomW) / p.width, static_cast<double>(roomH) / p.height);
    p.width = std::max(1, static_cast<int>(std::floor(p.width * k)));
    p.height = std::max(1, static_cast<int>(std::floor(p.height * k)));
  }
  if (position) {
    const int top = on->y + kFrameMargin / 2;
    p.x = std::clamp(position->first, on->x, std::max(on->x, on->x + on->width - p.width));
    p.y = std::clamp(position->second, top,
                     std::max(top, on->y + on->height - p.height - kFrameMargin / 2));
  } else {
    p.x = on->x + (on->width - p.width) / 2;
    p.y = on->y + (on->height - p.height) / 2;
  }
  return p;
}

std::vector<DisplayArea> Window::Displays() {
  std::vector<DisplayArea> out;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
    if (r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

namespace {

// What the driver gives when asked for any context: "OpenGL 2.1 Mesa …", or "no OpenGL at all".
std::string FoundGlVersion(SDL_Window* window) {
  SDL_GL_ResetAttributes();
  SDL_GLContext any = SDL_GL_CreateContext(window);
  if (!any) return "no OpenGL at all";
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlVersion = 0x1F02;
  const unsigned char* v = getString != nullptr ? getString(kGlVersion) : nullptr;
  std::string found = v != nullptr ? "OpenGL " + std::string(reinterpret_cast<const char*>(v))
                                   : "an OpenGL of unknown version";
  SDL_GL_DeleteContext(any);
  return found;
}

void RememberWindowed() {
  WindowState& s = S();
  if (!s.window || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  if ((SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED) != 0) return;
  // SDL reports where the content starts, but places a new window by its frame: remember the
  // frame's corner, or every run would move the window by the width of its borders.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(s.window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
  s.windowed.x -= left;
  s.windowed.y -= top;
  SDL_GetWindowSize(s.window, &s.windowed.width, &s.windowed.height);
}
}  // namespace

WindowPlacement Window::placement() {
  RememberWindowed();
  WindowPlacement p = S().windowed;
  p.fullscreen = IsFullscreen();
  return p;
}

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
  RememberWindowed();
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
    const auto unset = [](const char* name) {
      const char* v = std::getenv(name);
      return v == nullptr || *v == '\0';
    };
    if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
      Log::Error(
          "window: no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY "
          "is set); run with --headless to play without one");
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error(std::string("window: cannot start SDL video (") + SDL_GetError() + ")");
      return false;
    }
    s.videoStarted = true;
    // Without a display SDL quietly falls back to a driver that shows nothing; a player would
    // get an invisible game. Only an explicit choice (tests, tools) may run that way.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string d = driver != nullptr ? driver : "";
    if ((d == "offscreen" || d == "dummy") && (asked == nullptr || d != asked)) {
      Log::Error(
          "window: no display to show a window on (DISPLAY and WAYLAND_DISPLAY are not "
          "usable here); run with --headless to play without one");
      return false;
    }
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
  if (info.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The first window fits the screen it opens on, whatever size was asked or remembered.
  // A hidden window is a render target of exactly the size asked (tests, tools): nobody sees
  // it, so it needs no room on a screen.
  const std::vector<DisplayArea> displays = info.hidden ? std::vector<DisplayArea>{} : Displays();
  WindowPlacement at = Fit(info.width, info.height, info.position, displays);
  if (displays.empty() && !info.position) at.x = at.y = SDL_WINDOWPOS_CENTERED;
  s.windowed = at;
  s.window = SDL_CreateWindow(info.title.c_str(), at.x, at.y, at.width, at.height, flags);
  if (!s.window) {
    Log::Error(std::string("window: cannot create (") + SDL_GetError() + ")");
    _Destroy();
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    const std::string why = SDL_GetError();
    const std::string found = FoundGlVersion(s.window);
    const std::string message = "This computer's graphics offer " + found +
                                "; Aegis needs OpenGL 3.3 (core profile) or newer. Updating the "
                                "graphics driver may help.";
    Log::Error("window: no OpenGL 3.3 core context (" + why + "); found " + found);
    if (!info.hidden)
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Aegis cannot start", message.c_str(),
                               s.window);
    _Destroy();
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  CatchDisplayLoss();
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
