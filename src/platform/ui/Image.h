// A sprite (or plain colour) in a rectangle: stretched, 9-sliced, or filled part-way.
//
// Filled images show `fillAmount` (0..1) of the picture: Horizontal and Vertical cut it from an
// edge; the radial methods sweep an angle from a corner (Radial90), an edge's middle
// (Radial180) or the centre (Radial360). Angles are measured in the rectangle's normalised
// square, so a quarter of Radial360 is exactly one quadrant whatever the aspect. fillOrigin
// picks where the cut starts (see OriginHorizontal … Origin360 in UiTypes.h); clockwise is as
// seen on the screen.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace aegis {

class Image : public Graphic {
 public:
  Ref<Sprite> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;  // Simple and Filled: fit the sprite's aspect inside the rect
  bool fillCenter = true;       // Sliced: draw the middle
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.f;  // 0..1
  bool fillClockwise = true;
  int fillOrigin = 0;
  // Sliced: borders are drawn at the sprite's pixel size divided by this.
  float pixelsPerUnitMultiplier = 1.f;

  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  void OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext& ctx) override;

  BOOST_DESCRIBE_CLASS(Image, (Graphic),
                       (sprite, type, preserveAspect, fillCenter, fillMethod, fillAmount,
                        fillClockwise, fillOrigin, pixelsPerUnitMultiplier, SetNativeSize),
                       (), ())
};

// The filled part of `rect` as triangles (texture coordinates spanning `uv` = uMin, vMin, uMax,
// vMax), appended to `mesh`.
void UiAddFilled(UiMesh& mesh, const Rect& rect, const Vector4& uv, FillMethod method, int origin,
                 float amount, bool clockwise, const Color& color);

}  // namespace aegis
