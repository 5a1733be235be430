// The 2D layout of a UI object, beside its Transform. The rectangle is placed inside its
// parent's rectangle by anchors (fractions of the parent, 0..1), a pivot (a fraction of its own
// size), a position of the pivot relative to the anchors and a size relative to the anchors'
// span, all in canvas units. Rotation about z (and, as a foreshortening, about x and y) and the
// x / y scale come from the object's Transform.
//
// The Transform's local position follows the layout: the layout pass writes the pivot's place
// in the parent's rectangle there each frame, and a local position written by anyone else (code,
// a tween, SetParent keeping the world place) is taken as the new pivot place, changing
// anchoredPosition to match. For objects of an overlay canvas at the root, world positions are
// screen pixels.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiTypes.h"

namespace aegis {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;
class UIBehaviour;

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition;         // pivot relative to the anchor reference point
  Vector2 sizeDelta{100.f, 100.f};  // size minus the anchors' span
  Vector2 pivot{0.5f, 0.5f};

  // The rectangle in its own local space: the pivot is at (0, 0). Canvas units.
  Rect rect() const;
  // Lower-left and upper-right corners relative to the anchors (the edges' insets).
  Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
  Vector2 offsetMax() const {
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one - pivot);
  }
  // Move one corner, keeping the other in place.
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);
  // Sets the size along an axis, keeping anchors and pivot.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Anchors to one edge of the parent, `inset` away from it, with `size` along that axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
  // Pivot place relative to the parent rectangle's pivot (what the Transform's local x, y hold
  // once laid out).
  Vector2 localPivotPosition() const;

  // Corners bottom-left, top-left, top-right, bottom-right in world space: screen pixels (z 0)
  // for overlay canvases, world units for world-space canvases.
  void GetWorldCorners(Vector3 (&corners)[4]) const;
  // The same corners as screen pixels, whatever the canvas.
  void GetScreenCorners(Vector2 (&corners)[4]) const;
  // Screen-aligned bounds of the corners, pixels.
  Rect screenRect() const;
  bool ContainsScreenPoint(const Vector2& screen) const;
  // A screen point in this rectangle's local space; false when it cannot be mapped (a
  // degenerate rectangle, or a world-space canvas seen edge-on).
  bool ScreenPointToLocalPoint(const Vector2& screen, Vector2& local) const;

  // The canvas this object draws in (the root one), or nullptr when it is under none.
  Canvas* canvas() const;

  // The object's RectTransform, added when it has none.
  static RectTransform* Of(GameObject* go);
  // The object's RectTransform or nullptr; cheaper than GetComponent (no dynamic cast).
  static RectTransform* On(const GameObject* go);

  BOOST_DESCRIBE_CLASS(RectTransform, (Component),
                       (anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot), (), ())

  // ---- layout internals ----
  void _OnLiveChanged(bool live) override;
  // The layout pass: places this rectangle in `parentRect` (the parent's local space), adopts
  // or writes the Transform's local position, and returns the local-to-parent map.
  Affine2D _Layout(const Rect& parentRect, Rect& outRect);
  // Read-only: the pivot place in the parent's space, honouring a pending local-position write.
  Vector2 _PivotIn(const Rect& parentRect) const;
  // Maps this rectangle's local space to its canvas's root space (pixels for overlays).
  Affine2D _LocalToRoot(const Canvas** rootCanvas = nullptr) const;

  // Per-object components the layout pass needs, found again when UI components change.
  struct Cache {
    std::uint32_t version = 0;
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    Canvas* canvas = nullptr;
    std::vector<UIBehaviour*> controllers;
  };
  Cache _cache;
  Vector3 _writtenLocal;  // what the layout pass last wrote into the Transform
};

// Map from a child's local space to its parent's, from its Transform's rotation and scale and
// the pivot place.
Affine2D UiLocalToParent(const Transform* t, const Vector2& pivotPosition);

}  // namespace aegis
