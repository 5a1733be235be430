// A picture for UI images: a texture, the part of it to show and, for sliced images, the
// borders that keep their size while the middle stretches. As a data asset
// (assets/…/Icon.json):
//   {"$type": "Sprite", "texture": "Textures/UI/Panel.png", "border": [24, 24, 24, 24]}
#pragma once

#include <memory>
#include <string>

#include "platform/assets/DataAsset.h"
#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/UiTypes.h"

namespace aegis {

class Sprite : public DataAsset {
 public:
  std::string texture;  // resource path of the image
  Vector4 textureRect;  // x, y, width, height in texture pixels (y from the bottom); 0: whole
  Vector4 border;       // left, bottom, right, top in pixels
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.f;

  // The texture named by `texture`, or the one set in code; nullptr when none or unreadable.
  Texture2D* GetTexture() const;
  void SetTexture(Texture2D* t) { _texture = t; }
  // The shown part, pixels.
  Rect rect() const;
  // Texture coordinates of that part: (uMin, vMin, uMax, vMax).
  Vector4 outerUV() const;

  // A sprite made in code, kept until the engine resets. A zero rect takes the whole texture.
  static Sprite* Create(Texture2D* texture, const Rect& rect = Rect::zero,
                        const Vector4& border = Vector4::zero);

  BOOST_DESCRIBE_CLASS(Sprite, (DataAsset), (texture, textureRect, border, pivot, pixelsPerUnit),
                       (), ())

 private:
  Ref<Texture2D> _texture;
  TextureByPath _loaded;
};

}  // namespace aegis
