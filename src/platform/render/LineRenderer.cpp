/*
 * Reads and writes a line's points with out-of-range indices tolerated, and converts them to world
 * space; the bounds are built from the converted points, so they hold with or without
 * `useWorldSpace`.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"

namespace aegis {

AEGIS_REGISTER_CLASS(LineRenderer);

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::WorldPoints(std::vector<Vector3>& out) const {
  out.clear();
  if (useWorldSpace) {
    out = positions;
    return;
  }
  const Matrix4x4& m = transform->localToWorldMatrix();
  out.reserve(positions.size());
  for (const Vector3& p : positions) out.push_back(m.MultiplyPoint3x4(p));
}

Bounds LineRenderer::bounds() const {
  std::vector<Vector3> pts;
  WorldPoints(pts);
  if (pts.empty()) return Bounds(transform->position(), Vector3::zero);
  Bounds b(pts[0], Vector3::zero);
  for (const Vector3& p : pts) b.Encapsulate(p);
  // Until here the box encloses only the centre line; the ribbon reaches past it sideways, so the
  // wider end sets the margin.
  b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
  return b;
}

}  // namespace aegis
