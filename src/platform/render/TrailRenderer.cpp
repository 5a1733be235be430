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

void TrailRenderer::_SampleAll(const std::vector<TrailRenderer*>& trails, float now) {
  // One pointer hop per stage: the trail, then its points and transform, then the transform's
  // parent and grandparent (a bullet's trail sits under its model holder), each once the line
  // before has arrived.
  constexpr std::size_t kAhead = 4;
  const std::size_t n = trails.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 4 * kAhead < n) __builtin_prefetch(&trails[i + 4 * kAhead]->time);
    if (i + 3 * kAhead < n) {
      const TrailRenderer* t = trails[i + 3 * kAhead];
      t->_points.PrefetchEnds();
      t->transform->Prefetch();
    }
    if (i + 2 * kAhead < n)
      if (const Transform* p = trails[i + 2 * kAhead]->transform->parent()) p->Prefetch();
    if (i + kAhead < n)
      if (const Transform* p = trails[i + kAhead]->transform->parent())
        if (const Transform* pp = p->parent()) pp->Prefetch();
    trails[i]->_Sample(now);
  }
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
    // Corners first, the box once: growing a centre-and-extents box point by point costs a
    // trail more than all its other work of a frame.
    Vector3 lo = _head, hi = _head;
    for (std::size_t i = 0; i < _points.size(); ++i) {
      lo = Vector3::Min(lo, _points[i].position);
      hi = Vector3::Max(hi, _points[i].position);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    _bounds = b;
    _boundsStale = false;
  }
  return _bounds;
}

}  // namespace aegis
