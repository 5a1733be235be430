// A texture in a rectangle, with a chosen part of it (uvRect): render targets, photos, atlases.
#pragma once

#include <string>

#include "platform/render/Texture2D.h"
#include "platform/ui/Graphic.h"

namespace aegis {

class RawImage : public Graphic {
 public:
  std::string texture;                 // resource path of the image; empty: plain colour
  Vector4 uvRect{0.f, 0.f, 1.f, 1.f};  // x, y, width, height in texture coordinates

  // The texture set in code wins over `texture`.
  Texture2D* GetTexture() const;
  void SetTexture(Texture2D* t) { _texture = t; }

  void OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext& ctx) override;

  BOOST_DESCRIBE_CLASS(RawImage, (Graphic), (texture, uvRect), (), ())

 private:
  Ref<Texture2D> _texture;
  TextureByPath _loaded;
};

}  // namespace aegis
