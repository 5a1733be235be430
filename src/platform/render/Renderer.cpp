/*
 * Decides which material a renderer draws with and keeps the world's list of live renderers
 * current. An own material copy wins over the shared one until SetMaterial drops it. Going live or
 * dead updates the list, and dying also clears what the view knew of the renderer.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderInternal.h"
#include "platform/render/RenderPlan.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Renderer);

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Material* Renderer::material() {
  if (!_instance) {
    const Material* source = sharedMaterial.get();
    _instance = Material::NewCopy(source ? source : _DefaultMaterial());
  }
  return _instance.get();
}

void Renderer::SetMaterial(Material* m) {
  sharedMaterial = m;
  _instance.reset();
}

bool Renderer::isVisible() const {
  if (!render_detail::GetWorld().visibilityOnDemand) return _visible;
  return _live && render_detail::SeenByAnyCamera(this);
}

void Renderer::_OnLiveChanged(bool live) {
  Behaviour::_OnLiveChanged(live);
  render_detail::World& w = render_detail::GetWorld();
  ++w.renderersVersion;
  auto& list = w.renderers;
  // The index can be stale, so the slot must hold this very object; a repeated call then leaves
  // the list as it is.
  const bool listed = _listIndex < list.size() && list[_listIndex] == this;
  if (live) {
    if (!listed) {
      _listIndex = list.size();
      list.push_back(this);
    }
  } else {
    if (listed) {
      // The last entry fills the gap: when B leaves A, B, C, then C moves to slot 1 and must learn
      // its new index. List order is not kept.
      list[_listIndex] = list.back();
      list[_listIndex]->_listIndex = _listIndex;
      list.pop_back();
    }
    // A renderer switched off while seen leaves the view at once.
    if (_visible) render_detail::QueueVisibilityChange(this);
    _visibleNow = false;
  }
}

}  // namespace aegis
