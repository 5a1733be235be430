/*
 * Resolves a material's texture and notices edits to its public fields. A texture set in code is
 * preferred; otherwise the path is loaded on demand. CheckDrawn snapshots what a draw reads, that
 * texture included, and moves the version on only when the snapshot differs. Create and CreateCopy
 * leave ownership with the render module, NewCopy gives it to the caller, and the built-ins are
 * made once on first request.
 */
#include "platform/render/Material.h"

#include <cstring>
#include <memory>

#include "platform/render/RenderInternal.h"
#include "platform/render/Texture2D.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Material);

Texture2D* Material::mainTexture() const {
  if (Texture2D* t = _mainTexture.get()) return t;
  if (texture.empty()) return nullptr;
  // Remembering the path lets an edit of `texture` replace the image at the next call.
  if (_loadedPath != texture || !_loaded) {
    _loadedPath = texture;
    _loaded = Texture2D::Load(texture);
  }
  return _loaded.get();
}

std::uint32_t Material::CheckDrawn(std::uint32_t stamp) const {
  _drawStamp = stamp;
  DrawnState now;
  std::memset(static_cast<void*>(&now), 0, sizeof now);  // compared bytewise
  now.color = color;
  now.texture = mainTexture();
  now.lit = lit;
  now.renderMode = static_cast<std::int32_t>(renderMode);
  now.doubleSided = doubleSided;
  if (_drawVersion == 0 || std::memcmp(&now, &_drawn, sizeof now) != 0) {
    std::memcpy(&_drawn, &now, sizeof now);
    // Zero means never checked, so a counter wrapping from 4294967295 skips it and lands on 1.
    if (++_drawVersion == 0) ++_drawVersion;
  }
  return _drawVersion;
}

Material* Material::Create(std::string name, const Color& color, bool lit) {
  auto m = std::make_unique<Material>();
  m->SetName(std::move(name));
  m->color = color;
  m->lit = lit;
  return render_detail::OwnUntilReset(std::move(m));
}

std::unique_ptr<Material> Material::NewCopy(const Material* source) {
  auto m = std::make_unique<Material>();
  if (source) {
    CopyFields(ClassOf<Material>(), m.get(), source);
    m->SetName(source->GetName() + " (Instance)");
    // A texture set in code is not among the described fields, so CopyFields does not carry it
    // over.
    m->_mainTexture = source->_mainTexture;
  }
  return m;
}

Material* Material::CreateCopy(const Material* source) {
  return render_detail::OwnUntilReset(NewCopy(source));
}

Material* Material::Default() {
  static Material* m = [] {
    auto* d = new Material();  // process lifetime
    d->SetName("Default-Material");
    return d;
  }();
  return m;
}

Material* Material::DefaultLine() {
  static Material* m = [] {
    auto* d = new Material();
    d->SetName("Default-Line");
    d->lit = false;
    d->renderMode = RenderMode::Transparent;
    d->doubleSided = true;
    return d;
  }();
  return m;
}

Material* Material::DefaultParticle() {
  static Material* m = [] {
    auto* d = new Material();
    d->SetName("Default-Particle");
    d->lit = false;
    d->renderMode = RenderMode::Transparent;
    d->doubleSided = true;
    d->SetMainTexture(Texture2D::softParticle());
    return d;
  }();
  return m;
}

}  // namespace aegis
