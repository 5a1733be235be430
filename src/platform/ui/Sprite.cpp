/*
 * Finds a sprite's texture and its shown part, in pixels and in texture coordinates. A texture set
 * in code wins over the path, which TextureByPath loads on first use.
 */
#include "platform/ui/Sprite.h"

#include "platform/render/Texture2D.h"
#include "platform/ui/UiSystem.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Sprite);

Texture2D* TextureByPath::Get(const std::string& path) const {
  if (path.empty()) return nullptr;
  // The path is remembered whatever the load gives, so a failed one is not retried at each call.
  if (_path != path) {
    _path = path;
    _texture = Texture2D::Load(path);
  }
  return _texture.get();
}

Texture2D* Sprite::GetTexture() const {
  if (Texture2D* t = _texture.get()) return t;
  return _loaded.Get(texture);
}

Rect Sprite::rect() const {
  if (textureRect.z > 0.f && textureRect.w > 0.f)
    return {textureRect.x, textureRect.y, textureRect.z, textureRect.w};
  const Texture2D* t = GetTexture();
  return t ? Rect(0.f, 0.f, static_cast<float>(t->width()), static_cast<float>(t->height()))
           : Rect::zero;
}

Vector4 Sprite::outerUV() const {
  const Texture2D* t = GetTexture();
  if (!t) return {0.f, 0.f, 1.f, 1.f};
  const Rect r = rect();
  const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  // In a 256 pixel wide texture, a part at x 64 of width 128 spans u 0.25 to 0.75.
  return {r.xMin() / w, r.yMin() / h, r.xMax() / w, r.yMax() / h};
}

Sprite* Sprite::Create(Texture2D* tex, const Rect& r, const Vector4& border) {
  auto s = std::make_unique<Sprite>();
  s->SetName(tex ? tex->GetName() : "Sprite");
  s->SetTexture(tex);
  s->textureRect = {r.x, r.y, r.width, r.height};
  s->border = border;
  // Ownership moves to OwnUntilReset; callers must not delete the result.
  return static_cast<Sprite*>(ui_detail::OwnUntilReset(std::move(s)));
}

}  // namespace aegis
