#include "platform/render/TrailRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderInternal.h"

namespace aegis {

AEGIS_REGISTER_CLASS(TrailRenderer);

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return _points[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::_OnLiveChanged(bool live) {
  Renderer::_OnLiveChanged(live);
  auto& trails = render_detail::GetWorld().trails;
  if (live)
    render_detail::AddUnique(trails, this);
  else
    render_detail::RemoveOrdered(trails, this);
}

void TrailRenderer::_Sample(float now) {
  while (!_points.empty() && now - _points.front().birth >= time) _points.pop_front();
  const Vector3 head = transform->position();
  if (emitting) {
    if (_points.empty() ||
        (head - _points.back().position).sqrMagnitude() >= minVertexDistance * minVertexDistance)
      _points.push_back({head, now});
  }
  if (autodestruct && !emitting && _points.empty() && !gameObject->IsDestroyRequested())
    Object::Destroy(gameObject);
  _head = head;
  _boundsStale = true;
  ++_drawVersion;
}

Bounds TrailRenderer::bounds() const {
  if (_boundsStale) {
    Bounds b(_head, Vector3::zero);
    for (std::size_t i = 0; i < _points.size(); ++i) b.Encapsulate(_points[i].position);
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    _bounds = b;
    _boundsStale = false;
  }
  return _bounds;
}

}  // namespace aegis
