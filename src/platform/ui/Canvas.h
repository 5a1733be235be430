// A UI root: its subtree is laid out, drawn over the 3D scene and hit by the pointer.
//
// Overlay canvases fill the window: their rectangle is the window size divided by the scale,
// where ScaleWithScreenSize blends, in log space, the width ratio and the height ratio to the
// reference resolution (matchWidthOrHeight 0 = width only, 1 = height only). A portrait game
// at 1080 × 1920 matched on width sees 1080 units across at every window size.
//
// World-space canvases are placed by their Transform (units × scale = world units) and drawn as
// seen by `worldCamera` (default: the main camera), on top of the scene. They draw before the
// overlays. A canvas under another canvas is just part of it.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UiTypes.h"

namespace aegis {

class Canvas : public UIBehaviour {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.f;  // 0..1
  float scaleFactor = 1.f;         // ConstantPixelSize: pixels per canvas unit
  // Root canvases of one kind draw in increasing order; equal orders in the order they appeared.
  int sortingOrder = 0;
  Ref<Camera> worldCamera;
  // Sprite pixels per canvas unit at a sprite's own pixelsPerUnit (sliced borders).
  float referencePixelsPerUnit = 100.f;

  // Pixels per canvas unit (overlays; 1 for world space, whose Transform scales it).
  float scale() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Overlays: the window, pixels. World space: the screen bounds of its rectangle.
  Rect pixelRect() const;
  bool isWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
  // World space: the camera used (worldCamera, else the main camera); may be null.
  Camera* eventCamera() const;

  void Awake() override;
  void _OnLiveChanged(bool live) override;

  BOOST_DESCRIBE_CLASS(Canvas, (UIBehaviour),
                       (renderMode, uiScaleMode, referenceResolution, matchWidthOrHeight,
                        scaleFactor, sortingOrder, worldCamera, referencePixelsPerUnit),
                       (), ())

  std::uint64_t _liveOrder = 0;  // ties of sortingOrder
};

}  // namespace aegis
