// The UI's frame work, module-internal: lays out every canvas, lists its graphics in draw order
// with their screen quads and group state, answers raycasts and builds the draw list.
// Refresh runs in the input phase (for the pointer) and again before drawing (headless, only
// until the draw list has found its glyph atlas: nothing is drawn there).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiTypes.h"

namespace aegis {

class Camera;
class Object;
class Canvas;
class Graphic;
class RectTransform;
struct UiDrawList;

namespace ui_detail {

// Keeps `obj` alive until Engine::Reset (sprites made in code).
Object* OwnUntilReset(std::unique_ptr<Object> obj);

struct CanvasEntry {
  Canvas* canvas = nullptr;
  bool world = false;
  Matrix4x4 toWorld;  // world space: root space to world
  Camera* camera = nullptr;
};

struct Node {
  Graphic* graphic = nullptr;
  Rect rect;               // local space
  Affine2D toRoot;         // local to the canvas's root space (pixels for overlays)
  Vector2 corners[4];      // pixels: bottom-left, top-left, top-right, bottom-right
  float alpha = 1.f;       // canvas groups above, multiplied
  float pixelScale = 1.f;  // pixels per local unit
  int canvas = 0;          // index into canvases()
  int clip = -1;           // index into clips(), -1 for none
  bool blocksRaycasts = true;
  bool onScreen = true;  // world space: false when behind the camera
};

class UiSystem {
 public:
  static void Refresh();
  static bool HasCanvases();
  static const std::vector<Node>& nodes();
  static const std::vector<Rect>& clips();
  static const std::vector<CanvasEntry>& canvases();
  // Topmost raycast target at a screen point in the last refresh; nullptr if none.
  static const Node* Raycast(const Vector2& screen);
  static void RaycastAll(const Vector2& screen, std::vector<const Node*>& out);
  // Draw list of the last refresh.
  static void BuildDrawList(UiDrawList& out);
  // A canvas root-space point on the screen (world-space canvases go through their camera).
  // `visible` false when it lies behind the camera.
  static Vector2 RootToScreen(const Canvas* canvas, const Vector2& p, bool* visible = nullptr);

  // One build; `alone` tells whether a plain quad found no glyph atlas to borrow.
  static void _BuildDrawListOnce(UiDrawList& out, bool& alone);
  static void _Register(Canvas* c);
  static void _Unregister(Canvas* c);
  static void _Reset();
};

}  // namespace ui_detail
}  // namespace aegis
