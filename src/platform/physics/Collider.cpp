/*
 * Links colliders to the physics world and builds the Bullet shape of each kind. A setter stores
 * its field and marks the collider's state dirty; Flush brings the world up to date before
 * attachedRigidbody or bounds reads from it. Each _BuildShape fills a ShapeBuild with the shape,
 * its scaled centre, a volume and a smallest extent. While a collider is not live it has no state,
 * so setters just store values.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ValueChecks.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace aegis {

using phys::FromBt;
using phys::ToBt;
using phys::World;

namespace {
constexpr float kPi = 3.14159265358979f;
// Applied to half extents and radii, so a box of size 0 still ends up 2 mm thick.
constexpr float kMinSize = 1e-3f;  // m: smaller shapes are raised to this

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }
}  // namespace

Collider::~Collider() {
  if (_state)
    if (World* w = World::Peek()) w->RemoveCollider(this);
}

void Collider::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  _SyncState();
}

void Collider::SetIsTrigger(bool value) {
  if (_isTrigger == value) return;
  _isTrigger = value;
  // The shape is unchanged, so the first flag is false; _ShapeChanged passes true.
  if (_state) World::Get().MarkColliderDirty(_state, false, false);
}

void Collider::SetMaterial(PhysicMaterial* value) {
  // Only gaining or losing a material marks the collider; swapping one material for another does
  // not. The old state must be read before the assignment.
  const bool had = _material.get() != nullptr;
  _material = value;
  // Objects without materials skip Bullet's material callback: a change may need it.
  if (_state && had != (value != nullptr)) World::Get().MarkColliderDirty(_state, false, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  // In the world, the flushed state tells which body holds the collider; null there means static.
  // Outside it, the object hierarchy is searched instead.
  if (_state) {
    World::Get().Flush();
    return _state->body ? _state->body->owner : nullptr;
  }
  return gameObject->GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
  if (!_state) return {};
  World::Get().Flush();
  const phys::ColliderState* s = _state;
  btVector3 lo, hi;
  // A collider with its own collision object is measured through that object, once it has a
  // broadphase handle. One that is part of a body is measured through its own child shape, placed
  // by the body's transform times its offset in the body, so the box covers this collider and not
  // the whole compound.
  if (s->own && s->own->getBroadphaseHandle()) {
    s->own->getCollisionShape()->getAabb(s->own->getWorldTransform(), lo, hi);
  } else if (s->body && s->childIndex >= 0 && s->built.shape) {
    s->built.shape->getAabb(s->body->rb->getWorldTransform() * s->inBody, lo, hi);
  } else {
    return {};
  }
  Bounds b;
  b.SetMinMax(FromBt(lo), FromBt(hi));
  return b;
}

void Collider::OnValidate() { _ShapeChanged(); }

void Collider::_ShapeChanged() {
  if (_state) World::Get().MarkColliderDirty(_state, true, false);
}

void Collider::_OnLiveChanged(bool live) {
  if (live)
    World::Get().AddCollider(this);
  else if (World* w = World::Peek())
    w->RemoveCollider(this);
}

// ---- shapes ------------------------------------------------------------------------------------

void BoxCollider::SetCenter(const Vector3& v) {
  _center = v;
  _ShapeChanged();
}
void BoxCollider::SetSize(const Vector3& v) {
  _size = v;
  _ShapeChanged();
}

bool BoxCollider::_BuildShape(phys::ShapeBuild& out, const Vector3& scale) const {
  // The absolute value lets a mirrored object work: size 2 with scale -3 gives a half extent of 3.
  const btVector3 half(std::max(std::abs(_size.x * scale.x) * 0.5f, kMinSize),
                       std::max(std::abs(_size.y * scale.y) * 0.5f, kMinSize),
                       std::max(std::abs(_size.z * scale.z) * 0.5f, kMinSize));
  out.shape = std::make_unique<btBoxShape>(half);  // keeps its margin inside thin boxes
  out.center = ToBt(Vector3::Scale(_center, scale));
  out.volume = 8.f * half.x() * half.y() * half.z();
  out.minExtent = half[half.minAxis()];
  return true;
}

void SphereCollider::SetCenter(const Vector3& v) {
  _center = v;
  _ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
  _radius = r;
  _ShapeChanged();
}

bool SphereCollider::_BuildShape(phys::ShapeBuild& out, const Vector3& scale) const {
  // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 with scale (1, 2,
  // 3) gives 1.5.
  const float r = std::max(std::abs(_radius) * MaxAbs(MaxAbs(scale.x, scale.y), scale.z), kMinSize);
  out.shape = std::make_unique<btSphereShape>(r);
  out.center = ToBt(Vector3::Scale(_center, scale));
  out.volume = 4.f / 3.f * kPi * r * r * r;
  out.minExtent = r;
  return true;
}

void CapsuleCollider::SetCenter(const Vector3& v) {
  _center = v;
  _ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
  _radius = r;
  _ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  _height = h;
  _ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  _direction = std::clamp(axis, 0, 2);
  _ShapeChanged();
}

bool CapsuleCollider::_BuildShape(phys::ShapeBuild& out, const Vector3& scale) const {
  // Clamped again because the reflected field can be set without going through SetDirection.
  const int axis = std::clamp(_direction, 0, 2);
  const float along = std::abs(scale[axis]);
  // The two axes across the capsule: for axis 1 these are 2 and 0. The larger scale widens the
  // radius.
  const float across = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float r = std::max(std::abs(_radius) * across, kMinSize);
  // Bullet's capsule height leaves out the caps. Height 2 and radius 0.5 give a cylinder of 1;
  // height 0.5 is raised to the diameter 1, which leaves a cylinder of 0, a plain sphere.
  const float total = std::max(std::abs(_height) * along, 2.f * r);
  const float cylinder = total - 2.f * r;
  if (axis == 0)
    out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
  else if (axis == 1)
    out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
  else
    out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
  out.center = ToBt(Vector3::Scale(_center, scale));
  out.volume = kPi * r * r * cylinder + 4.f / 3.f * kPi * r * r * r;
  out.minExtent = r;
  return true;
}

void MeshCollider::SetConvex(bool value) {
  _convex = value;
  _ShapeChanged();
}
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  _vertices = std::move(vertices);
  _triangles = std::move(triangles);
  _ShapeChanged();
}

bool MeshCollider::_BuildShape(phys::ShapeBuild& out, const Vector3& scale) const {
  // With no vertices there is no shape, and points[0] below would not exist.
  if (_vertices.empty()) return false;
  std::vector<btVector3> points;
  points.reserve(_vertices.size());
  // Starts as an inside-out box, so the first point sets both corners.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const Vector3& v : _vertices) {
    points.push_back(ToBt(Vector3::Scale(v, scale)));
    lo.setMin(points.back());
    hi.setMax(points.back());
  }
  const btVector3 size = hi - lo;
  // The volume is that of the bounding box, not of the mesh; each edge is floored so that a flat
  // mesh does not get volume 0.
  out.volume =
      std::max(size.x(), kMinSize) * std::max(size.y(), kMinSize) * std::max(size.z(), kMinSize);
  out.minExtent = std::max(0.5f * size[size.minAxis()], kMinSize);
  // What the fields ask for is kept apart from what the caller permits in allowConcave. Fewer than
  // three indices make no triangle, so such a mesh uses the hull.
  out.wantsConcave = !_convex && _triangles.size() >= 3;
  if (out.wantsConcave && out.allowConcave) {
    auto mesh = std::make_unique<btTriangleMesh>();
    // False turns off merging of equal vertices. Merging would shift the indices, and _triangles
    // would then point at the wrong vertices.
    for (const btVector3& p : points) mesh->findOrAddVertex(p, false);
    const int n = static_cast<int>(points.size());
    // One or two indices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
      const int a = _triangles[i], b = _triangles[i + 1], c = _triangles[i + 2];
      // A triangle with an index outside the vertex list is dropped; the rest are kept.
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      mesh->addTriangleIndices(a, b, c);
    }
    // If no triangle survived, control falls through to the hull.
    if (mesh->getNumTriangles() > 0) {
      // The shape keeps a pointer to the mesh instead of copying it, so the mesh is handed over in
      // `out` and must live as long as the shape.
      out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      out.mesh = std::move(mesh);
      out.concave = true;
      return true;
    }
  }
  if (out.wantsConcave && !out.allowConcave)
    Log::Warning("MeshCollider on " + GetName() +
                 ": a dynamic body cannot use triangles; using the convex hull");
  // btVector3 holds four floats, so the stride is its full size. The constructor copies the
  // points, which may then go out of scope.
  auto hull = std::make_unique<btConvexHullShape>(
      points[0].m_floats, static_cast<int>(points.size()), static_cast<int>(sizeof(btVector3)));
  // Drops points that are not corners of the hull.
  hull->optimizeConvexHull();
  hull->setMargin(0.01f);
  out.shape = std::move(hull);
  return true;
}

namespace phys {
bool PlainFieldNames(const ClassInfo* cls) {
  // Turns "_radius" into "radius" in the class's field list. The constant result lets a static
  // initialiser run this at startup.
  for (FieldInfo& f : const_cast<ClassInfo*>(cls)->fields)
    if (f.name[0] == '_') f.name += 1;
  return true;
}
}  // namespace phys

// Sizes in local units, before the object's scale; 10 km is beyond any level.
void SphereCollider::CheckValues(std::vector<std::string>& problems) const {
  CheckRange(problems, "radius", _radius, 0, 1e4, true);
}
void CapsuleCollider::CheckValues(std::vector<std::string>& problems) const {
  CheckRange(problems, "radius", _radius, 0, 1e4, true);
  CheckRange(problems, "height", _height, 0, 1e4);
}
void BoxCollider::CheckValues(std::vector<std::string>& problems) const {
  for (float v : {_size.x, _size.y, _size.z}) CheckRange(problems, "size", v, 0, 1e4);
}

AEGIS_REGISTER_CLASS(BoxCollider);
AEGIS_REGISTER_CLASS(SphereCollider);
AEGIS_REGISTER_CLASS(CapsuleCollider);
AEGIS_REGISTER_CLASS(MeshCollider);
AEGIS_REGISTER_CLASS(PhysicMaterial);
// PlainFieldNames returns true each time, so the chain reaches every class listed.
// PhysicMaterial's fields have no underscore and need no entry.
static const bool kColliderNames = phys::PlainFieldNames(ClassOf<Collider>()) &&
                                   phys::PlainFieldNames(ClassOf<BoxCollider>()) &&
                                   phys::PlainFieldNames(ClassOf<SphereCollider>()) &&
                                   phys::PlainFieldNames(ClassOf<CapsuleCollider>()) &&
                                   phys::PlainFieldNames(ClassOf<MeshCollider>());

}  // namespace aegis
