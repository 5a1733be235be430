// Draws a UiDrawList with OpenGL 3.3 core into the frame being rendered: blended, no depth,
// one draw per command. Call it from an overlay pass (RenderSystem::AddOverlayPass), where the
// scene target is bound and the context is current.
#pragma once

#include <cstdint>

#include "platform/render/RenderTypes.h"
#include "platform/render/UiDrawList.h"

namespace aegis {

class UiRenderer {
 public:
  // `contextGeneration` changes when the GL context was made anew (OverlayContext): GPU objects
  // made for an older context are dropped without deleting them (they died with it).
  static void Draw(const UiDrawList& list, PixelSize target, std::uint32_t contextGeneration);
  // Draws submitted in the last Draw (tests, stats).
  static int lastDrawCalls();
};

}  // namespace aegis
