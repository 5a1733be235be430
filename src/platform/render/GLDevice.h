// Executes camera plans with OpenGL 3.3 core: shadow map, multisampled scene target, resolve,
// present and read-back. Needs a current context; module-internal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Letterbox.h"
#include "platform/render/RenderPlan.h"
#include "platform/render/RenderSystem.h"

namespace aegis::render_detail {

// Compiles and links a vertex + fragment program; 0 (and one error line naming it) on failure.
unsigned LinkProgram(const std::string& vs, const std::string& fs, const char* name);

class GLDevice {
 public:
  GLDevice();
  ~GLDevice();
  GLDevice(const GLDevice&) = delete;
  GLDevice& operator=(const GLDevice&) = delete;

  // False when shaders or targets cannot be made.
  // `shadowMapSize` 0: no shadows. `renderScale` below 1: the cameras draw at that share of
  // the frame's width and height, scaled up under the overlays, which stay at full size.
  bool Init(int msaa, int shadowMapSize = kShadowMapSize, float renderScale = 1.f);
  void Shutdown();
  int msaaSamples() const;
  int shadowMapSize() const;  // 0 without shadows
  static constexpr int kShadowMapSize = 2048;

  // Frame: (re)sizes the targets and clears them.
  void BeginFrame(PixelSize size);
  // `slot`: the camera's place in the frame; what it uploaded stays while its plan is kept.
  void DrawCamera(const CameraPlan& plan, std::size_t slot, RenderStats& stats);
  // After the cameras, before the overlays draw into the bound target.
  void BeginOverlays();
  // Resolves the multisampled image; the finished frame is then readable.
  void EndFrame();
  // Copies the finished frame to the window's framebuffer (scaled to `drawable`).
  // Shows the finished frame in `view` of the window's drawable; the rest is black.
  void Present(PixelSize drawable, const ViewRect& view);
  // The finished frame as RGB rows from the top; false when there is none.
  bool ReadFrame(std::vector<std::uint8_t>& rgb, int& width, int& height);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace aegis::render_detail
