/*
 * Draws one quad over the whole rectangle, turning uvRect's origin and size into corner
 * coordinates.
 */
#include "platform/ui/RawImage.h"

#include "platform/render/Texture2D.h"

namespace aegis {

AEGIS_REGISTER_CLASS(RawImage);

Texture2D* RawImage::GetTexture() const {
  if (Texture2D* t = _texture.get()) return t;
  return _loaded.Get(texture);
}

void RawImage::OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext&) {
  mesh.SetTexture(GetTexture());
  // For example, uvRect (0.5, 0, 0.5, 1) runs from (0.5, 0) to (1, 1).
  const Vector2 uvMin{uvRect.x, uvRect.y}, uvMax{uvRect.x + uvRect.z, uvRect.y + uvRect.w};
  mesh.AddQuad(rect.min(), rect.max(), uvMin, uvMax, color);
}

}  // namespace aegis
