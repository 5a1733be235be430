// The renderer's entry points for the application.
//
//   RenderSystem::Init({.headless = false});   // window + GL, or the null renderer
//   ... PlayerLoop::RunFrame(dt) draws in its render phase and presents ...
//   RenderSystem::Shutdown();
//
// Without Init (and with headless) nothing is drawn, but everything else still runs each frame:
// particles and trails simulate, cameras compute matrices and renderers are culled against them,
// so visibility callbacks and draw-call counts are the same as in a window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/render/Quality.h"
#include "platform/render/RenderTypes.h"

namespace aegis {

struct RendererOptions {
  bool headless = false;  // true: no window, no GL
  // Window size in points (portrait: half the 1080 × 1920 reference); a window is made smaller
  // to fit its display. Headless runs use it as the screen size.
  int width = 540;
  int height = 960;
  std::optional<std::pair<int, int>> position;  // window's top-left in points; unset: centred
  bool fullscreen = false;
  int msaa = 4;  // most samples; the quality level and the context may offer fewer
  QualityLevel quality = QualityLevel::High;
  // Step the quality down by itself when most frames of two seconds miss their deadline.
  bool autoQuality = false;
  bool vsync = true;
  bool hidden = false;  // window made but not shown (tests)
  std::string title = "Aegis";
};

// What an overlay pass draws into: the frame's target, after every camera and before the frame
// is resolved, captured and presented.
struct OverlayContext {
  PixelSize size;   // target, pixels
  bool gl = false;  // false in the null renderer: passes may prepare, but not draw
  std::uint32_t contextGeneration = 0;  // changes whenever a GL context is made anew
};

struct RenderStats {
  int drawCalls = 0;  // every draw issued (shadow pass included); none without GL
  int shadowDrawCalls = 0;
  std::int64_t triangles = 0;
  int visibleRenderers = 0;  // summed over cameras; 0 in headless frames that skip culling
  int shadowCasters = 0;
  int cameras = 0;
  double cpuSubmitMs = 0.0;  // culling, batching and issuing GL calls; not GPU time nor present
  std::int64_t frame = 0;    // Time::frameCount of the frame
};

class RenderSystem {
 public:
  // False when the window or the GL context cannot be made; the null renderer then stays.
  static bool Init(const RendererOptions& options);
  // Closes the window. The GL driver stays loaded, so a later Init is quick (and leak checkers
  // do not see the memory drivers keep until exit).
  static void Shutdown();
  // After Shutdown: unloads the GL driver too, so the next Init loads it afresh (and reads its
  // environment again).
  static void UnloadDriver();
  static bool IsInitialized();
  // True unless a window with GL is up.
  static bool IsHeadless();
  // True when the swap waits for a display no faster than Time::targetFrameRate, so the frame
  // loop need not sleep to keep the cap.
  static bool DisplayPaces();

  // Writes a PNG of the next rendered frame (or of this frame, when asked after it rendered).
  static void RequestScreenshot(const std::string& path);
  // PNG files written since the program started.
  static int ScreenshotsWritten();
  static const RenderStats& Stats();

  // Drawable size in pixels, shared with Input's screen size.
  static PixelSize ScreenSize();

  // MSAA, shadow map and particle budget; with GL up, the device is made again to match.
  static void SetQuality(QualityLevel level);
  static QualityLevel Quality();
  // Whether late frames may still step the level down (off once the player has chosen one).
  static void SetAutoQuality(bool on);

  // Instanced batching of renderers with the same mesh and material state (on by default);
  // off issues one draw per renderer (the benchmark's baseline).
  static void SetBatching(bool on);
  static bool Batching();

  // Passes drawn over the 3D scene every frame (the UI), lower order first; they run in the
  // null renderer too, with `gl` false. Returns an id for RemoveOverlayPass.
  static int AddOverlayPass(std::function<void(const OverlayContext&)> pass, int order = 0);
  static void RemoveOverlayPass(int id);

  // Culls, draws and presents one frame now (outside the frame loop: tests, tools).
  static void RenderNow();
  // Blocks until the GPU has finished everything submitted (benchmarks); no-op headless.
  static void WaitForGpu();
  // The render-phase work: simulate effects, cull, draw. PlayerLoop calls these.
  static void _Simulate(float dt);
  static void _RenderFrame(bool present);
  // The next frame plans every camera afresh, as if nothing had been drawn before (benchmarks).
  static void _ForgetPlans();
};

}  // namespace aegis
