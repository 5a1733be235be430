// Base of everything a canvas draws: a colour, whether the pointer can hit it, and the mesh it
// fills for its rectangle. Graphics draw in hierarchy order (depth first, later siblings on
// top); the topmost raycast target under the pointer receives its events.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UiTypes.h"

namespace aegis {

class Canvas;
class RectTransform;

struct UiPopulateContext {
  Affine2D toPixels;         // local space to screen pixels (a close fit for world space)
  float pixelScale = 1.f;    // pixels per local unit
  bool pixelAligned = true;  // axis-aligned, equal positive scales: glyphs may snap to pixels
  const Canvas* canvas = nullptr;
};

class Graphic : public UIBehaviour {
 public:
  Color color = Color::white;
  // Hit by the pointer (also when fully transparent); false lets it through.
  bool raycastTarget = true;

  // The object's RectTransform; added on Awake when the object has none.
  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  // Fills `mesh`, which arrives empty, for `rect` (local space). The base draws a quad.
  virtual void OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext& ctx);

  void Awake() override;

  BOOST_DESCRIBE_CLASS(Graphic, (UIBehaviour), (color, raycastTarget, SetEnabled), (), ())

  // Multiplied with `color` when drawn, not saved: state tints of the controls.
  Color _tint = Color::white;
  // Shown share, 0..1: toggles fade their checkmark with it.
  float _visibility = 1.f;
};

}  // namespace aegis
