#include "platform/ui/RawImage.h"

#include "platform/render/Texture2D.h"

namespace aegis {

AEGIS_REGISTER_CLASS(RawImage);

Texture2D* RawImage::GetTexture() const {
  if (Texture2D* t = _texture.get()) return t;
  if (texture.empty()) return nullptr;
  if (_loadedPath != texture) {
    _loadedPath = texture;
    _loaded = Texture2D::Load(texture);
  }
  return _loaded.get();
}

void RawImage::OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext&) {
  mesh.SetTexture(GetTexture());
  const Vector2 uvMin{uvRect.x, uvRect.y}, uvMax{uvRect.x + uvRect.z, uvRect.y + uvRect.w};
  mesh.AddQuad(rect.min(), rect.max(), uvMin, uvMax, color);
}

}  // namespace aegis
