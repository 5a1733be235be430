/*
 * Gives a renderer its mesh and its world-space box. The mesh comes through the stored filter
 * handle, and FindMesh fetches the filter anew when that handle holds nothing. bounds() keeps its
 * last result and rebuilds it when the mesh, that mesh's local box or the transform's version
 * differs from the stored ones.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace aegis {

AEGIS_REGISTER_CLASS(MeshFilter);
AEGIS_REGISTER_CLASS(MeshRenderer);

namespace {

// World box of a local box under an affine matrix: the centre moves, the extents take the
// absolute values of the matrix.
Bounds TransformBounds(const Bounds& b, const Matrix4x4& m) {
  const Vector3 c = m.MultiplyPoint3x4(b.center);
  const Vector3 e = b.extents;
  Vector3 r;
  // Turned 90 degrees about z, extents (2, 1, 0) become (1, 2, 0); without the absolute values
  // they could turn negative.
  for (int row = 0; row < 3; ++row)
    r[row] = std::abs(m(row, 0)) * e.x + std::abs(m(row, 1)) * e.y + std::abs(m(row, 2)) * e.z;
  Bounds out;
  out.center = c;
  out.extents = r;
  return out;
}

// Exactly the same numbers (Vector3's == allows a small difference).
bool SameBox(const Bounds& a, const Bounds& b) {
  for (int i = 0; i < 3; ++i)
    if (a.center[i] != b.center[i] || a.extents[i] != b.extents[i]) return false;
  return true;
}

}  // namespace

void MeshRenderer::Awake() { _filter = GetComponent<MeshFilter>(); }

Mesh* MeshRenderer::FindMesh() const {
  _filter = GetComponent<MeshFilter>();
  MeshFilter* f = _filter.get();
  return f ? f->mesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = mesh();
  if (!m) return Bounds(transform->position(), Vector3::zero);
  const Bounds& local = m->bounds();
  const std::uint32_t version = transform->changeVersion();
  // The local box is compared too, because a mesh can be rewritten in place while its pointer and
  // the transform stay the same.
  if (m != _boundsMesh || version != _boundsVersion || !SameBox(local, _localBounds)) {
    _worldBounds = TransformBounds(local, transform->localToWorldMatrix());
    _localBounds = local;
    _boundsMesh = m;
    _boundsVersion = version;
  }
  return _worldBounds;
}

GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
  if (name.empty()) name = Mesh::GetPrimitive(type)->GetName();
  GameObject* go = GameObject::Create(std::move(name));
  go->AddComponent<MeshFilter>()->primitive = type;
  go->AddComponent<MeshRenderer>();
  return go;
}

}  // namespace aegis
