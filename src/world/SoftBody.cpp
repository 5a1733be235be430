/*
 * Three ways to make a body look soft. JellyObject treats each vertex as a damped spring that
 * impacts push and Update brings back to rest; DeformationObject moves vertices for good, within a
 * limit, and can rebuild its collider to match. Both swap a private mesh copy into the filter in
 * Start and take it out in OnDestroy. RubberEffect leaves meshes alone and makes the transform
 * trail its animated pose in LateUpdate.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "world/DeformationObject.h"
#include "world/JellyObject.h"
#include "world/RubberEffect.h"

AEGIS_REGISTER_CLASS(aegis::JellyObject);
AEGIS_REGISTER_CLASS(aegis::DeformationObject);
AEGIS_REGISTER_CLASS(aegis::RubberEffect);

namespace aegis {

namespace {

// A copy of `source` that one instance may write; the source stays untouched.
std::unique_ptr<Mesh> OwnCopy(const Mesh* source) {
  auto m = std::make_unique<Mesh>();
  m->SetName(source->GetName() + " (instance)");
  m->vertices = source->vertices;
  m->normals = source->Normals();
  m->uvs = source->uvs;
  m->indices = source->indices;
  m->MarkModified();
  return m;
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// ---- JellyVertex ----

void JellyVertex::UpdateVelocity(float bounceSpeed) {
  // The pull grows with the displacement: 0.1 units off at strength 60 over 0.02 s changes the
  // velocity by 0.12 towards rest.
  currentVelocity -= GetCurrentDisplacement() * bounceSpeed * Time::deltaTime;
}

void JellyVertex::Settle(float stiffness) {
  // Stiffness 3 over 0.02 s keeps 0.94 of the velocity. Without the lower bound, a frame longer
  // than a third of a second would reverse it.
  currentVelocity *= std::max(0.f, 1.f - stiffness * Time::deltaTime);
}

void JellyVertex::ApplyPressureToVertex(const Transform* transform, const Vector3& position,
                                        float pressure) {
  const Vector3 d = currentVertexPosition - transform->InverseTransformPoint(position);
  const float len2 = d.sqrMagnitude();
  if (len2 <= 1e-12f) return;  // no direction to push in
  // The 1 in the divisor keeps the push bounded close to the point. Pressure 30 over 0.02 s adds
  // 0.3 at distance 1 and 0.06 at distance 3.
  const Vector3 push = d / std::sqrt(len2) * (pressure / (1.f + len2)) * Time::deltaTime;
  if (Finite(push)) currentVelocity += push;
}

// ---- JellyObject ----

void JellyObject::Awake() { meshFilter = GetComponent<MeshFilter>(); }

void JellyObject::Start() {
  MeshFilter* f = meshFilter.get();
  const Mesh* shared = f ? f->mesh() : nullptr;
  if (!shared) {
    Log::Warning("JellyObject on " + GetName() + " has no mesh; it stays rigid");
    SetEnabled(false);
    return;
  }
  _mesh = OwnCopy(shared);
  f->SetMesh(_mesh.get());
  jellyVertices.clear();
  // Filled from the same mesh as jellyVertices below, so every verticeIndex is a valid place in
  // it; Update writes through that index without a check.
  currentMeshVertices = _mesh->vertices;
  for (std::size_t i = 0; i < _mesh->vertices.size(); ++i)
    jellyVertices.emplace_back(static_cast<int>(i), _mesh->vertices[i]);
}

void JellyObject::ApplyPressureToPoint(const Vector3& point, float pressure) {
  // A NaN that got into a velocity would survive every later step, so bad input is turned away
  // before it touches a vertex.
  if (!Finite(point) || !std::isfinite(pressure)) return;
  for (JellyVertex& v : jellyVertices) v.ApplyPressureToVertex(transform, point, pressure);
  // Wakes Update, which otherwise returns at once.
  _atRest = false;
}

void JellyObject::OnCollisionEnter(const Collision& collision) {
  for (const ContactPoint& c : collision.contacts)
    ApplyPressureToPoint(c.point + c.point * 0.1f, fallForce);
}

void JellyObject::OnTriggerEnter(Collider* other) {
  if (!other) return;
  ApplyPressureToPoint(other->transform->position(), fallForce);
}

void JellyObject::Update() {
  if (!_mesh || _atRest) return;
  float moving = 0.f;
  // UpdateVelocity, Settle and the step, with the same arithmetic in the same order, on
  // locals: written through the vertex, every float store could alias Time::deltaTime and
  // made the compiler read it again.
  const float dt = Time::deltaTime;
  const float damping = std::max(0.f, 1.f - stiffness * dt);
  Vector3* out = currentMeshVertices.data();
  for (JellyVertex& v : jellyVertices) {
    Vector3 velocity = v.currentVelocity;
    velocity -= (v.currentVertexPosition - v.initialVertexPosition) * bounceSpeed * dt;
    velocity *= damping;
    // Steps with the velocity just updated, not the old one (semi-implicit Euler); stepping with
    // the old one would feed energy into the swing.
    const Vector3 position = v.currentVertexPosition + velocity * dt;
    v.currentVelocity = velocity;
    v.currentVertexPosition = position;
    out[static_cast<std::size_t>(v.verticeIndex)] = position;
    // Tracks the largest squared speed or offset of all vertices. Both are needed: a swinging
    // vertex has no offset as it passes its rest place and no speed where it turns.
    moving = std::max(
        {moving, velocity.sqrMagnitude(), (position - v.initialVertexPosition).sqrMagnitude()});
  }
  if (moving < 1e-12f) {
    // Settled: back to the exact rest shape, and no more writes until the next push.
    for (JellyVertex& v : jellyVertices) {
      v.currentVertexPosition = v.initialVertexPosition;
      v.currentVelocity = Vector3::zero;
      currentMeshVertices[static_cast<std::size_t>(v.verticeIndex)] = v.initialVertexPosition;
    }
    _atRest = true;
  }
  // Also reached in the frame that settles, so the exact rest shape gets into the mesh before
  // Update goes idle.
  _mesh->vertices = currentMeshVertices;
  _mesh->RecalculateNormalsWhenNeeded();
  _mesh->MarkModified();
}

void JellyObject::OnDestroy() {
  // The filter may outlive this component: hand it no dangling mesh.
  if (MeshFilter* f = meshFilter.get())
    if (_mesh && f->sharedMesh.get() == _mesh.get()) f->SetMesh(nullptr);
}

// ---- DeformationObject ----

void DeformationObject::Awake() {
  filter = GetComponent<MeshFilter>();
  coll = GetComponent<MeshCollider>();
}

void DeformationObject::Start() {
  MeshFilter* f = filter.get();
  const Mesh* shared = f ? f->mesh() : nullptr;
  if (!shared) {
    Log::Warning("DeformationObject on " + GetName() + " has no mesh; it takes no dents");
    SetEnabled(false);
    return;
  }
  _mesh = OwnCopy(shared);
  f->SetMesh(_mesh.get());
  startingVerticies = _mesh->vertices;
  meshVerticies = _mesh->vertices;
}

// Changes only meshVerticies and reports whether a vertex moved; the caller then has WriteMesh
// publish the result, once for any number of dents.
bool DeformationObject::Dent(const Vector3& point, float radius, float m) {
  if (!_mesh || radius <= 0.f || !Finite(point)) return false;
  const Vector3 q = transform->InverseTransformPoint(point);
  bool moved = false;
  for (std::size_t i = 0; i < meshVerticies.size(); ++i) {
    Vector3& v = meshVerticies[i];
    const float dist = (v - q).magnitude();
    // A vertex already maxDeform or more from its starting place takes no further push, however
    // often it is hit.
    if (dist >= radius || (startingVerticies[i] - v).magnitude() >= maxDeform) continue;
    // Full strength at the point, weaker outwards: with damageFalloff 1, a vertex at half the
    // radius gets 0.5.
    const float f = 1.f - (dist / radius) * damageFalloff;
    const Vector3 push{std::clamp(q.x * f, 0.f, maxDeform), std::clamp(q.y * f, 0.f, maxDeform),
                       std::clamp(q.z * f, 0.f, maxDeform)};
    // Needed even after the clamps: std::clamp lets a NaN through, as its comparisons are all
    // false.
    if (!Finite(push)) continue;
    v -= push * m;
    moved = true;
  }
  return moved;
}

void DeformationObject::WriteMesh(bool rebuildCollider) {
  _mesh->vertices = meshVerticies;
  _mesh->RecalculateNormalsWhenNeeded();
  _mesh->MarkModified();
  // Without a MeshCollider the dent is only visible and collisions keep their old shape.
  if (MeshCollider* c = coll.get(); c && rebuildCollider) c->SetMesh(meshVerticies, _mesh->indices);
}

void DeformationObject::AddDepresion(const Vector3& point, float radius, float damageMultiply) {
  if (Dent(point, radius, damageMultiply)) WriteMesh(true);
}

void DeformationObject::OnCollisionEnter(const Collision& collision) {
  bool moved = false;
  for (const ContactPoint& c : collision.contacts)
    moved = Dent(c.point, _deformRadius, _damageMultiplay) || moved;
  if (moved) WriteMesh(true);  // one collider rebuild for all the contacts
}

void DeformationObject::OnDestroy() {
  // Cleared only while the filter still shows this component's copy, which dies with it; a mesh
  // set by others since then stays.
  if (MeshFilter* f = filter.get())
    if (_mesh && f->sharedMesh.get() == _mesh.get()) f->SetMesh(nullptr);
}

// ---- RubberEffect ----

namespace {
// Spherical interpolation of two points seen from the origin: direction turns, length blends.
Vector3 SlerpPoint(const Vector3& a, const Vector3& b, float t) {
  // The factor passed in is frame time times bounceFactor, which at 20 exceeds 1 on frames longer
  // than 0.05 s; unclamped, the turn would overshoot.
  t = std::clamp(t, 0.f, 1.f);
  const float la = a.magnitude(), lb = b.magnitude();
  // A point at the origin has no direction to turn, and dividing by its length would fail, so a
  // straight blend takes over.
  if (la < 1e-6f || lb < 1e-6f) return Vector3::Lerp(a, b, t);
  const Quaternion turn =
      Quaternion::SlerpUnclamped(Quaternion::identity, Quaternion::FromToRotation(a, b), t);
  // From (2, 0, 0) to (0, 4, 0) at t = 0.5 the direction turns 45 degrees and the length becomes
  // 3, giving about (2.12, 2.12, 0).
  return (turn * (a / la)) * (la + (lb - la) * t);
}
}  // namespace

void RubberEffect::Awake() {
  // Starts from the current pose, so the first frame does not trail from the default position and
  // rotation.
  oldBoneWorldPosition = transform->position();
  oldBoneWorldRotation = transform->rotation();
}

void RubberEffect::LateUpdate() {
  // Read before anything is written: at this point the transform holds this frame's animated pose,
  // which the final write replaces.
  animatedBoneWorldPosition = transform->position();
  animatedBoneWorldRotation = transform->rotation();
  goalPosition =
      SlerpPoint(oldBoneWorldPosition, animatedBoneWorldPosition, Time::deltaTime * bounceFactor);
  goalRotation = Quaternion::Slerp(oldBoneWorldRotation, animatedBoneWorldRotation,
                                   Time::deltaTime * wobbleFactor);
  // The reach is measured from the animated pose towards the lagging goal: a goal 12 degrees
  // behind with a limit of 5 ends up 5 degrees behind.
  const Quaternion rot =
      Quaternion::RotateTowards(animatedBoneWorldRotation, goalRotation, maxRotationDegrees);
  const Vector3 pos = Vector3::MoveTowards(animatedBoneWorldPosition, goalPosition, maxTranslation);
  transform->SetPositionAndRotation(pos, rot);
  // Keeps the limited pose, not the goal, so the next blend starts from what was shown and lag
  // beyond the reach is not carried over.
  oldBoneWorldPosition = pos;
  oldBoneWorldRotation = rot;
}

}  // namespace aegis
