/*
 * Stores each transform's local position, rotation and scale, and derives the world values only
 * when they are read. Setters change the local values and mark the subtree dirty; world readers go
 * through UpdateWorld, which refreshes the ancestors first. World-space setters convert into the
 * parent's frame and then store local values as well. SetParent relinks the hierarchy and also
 * brings the change version, owning scene and active state into line.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace aegis {

// The version rises even if the transform is already dirty, so two writes without a read between
// them still count as two changes.
void Transform::MarkDirty() {
  ++_ownVersion;
  MarkSubtreeDirty();
}

void Transform::MarkSubtreeDirty() {
  // Only UpdateWorld cleans, and it cleans the ancestors first: below a dirty transform
  // everything is dirty already.
  if (_dirty) return;
  _dirty = true;
  for (Transform* c : _children) c->MarkSubtreeDirty();
}

void Transform::UpdateWorld() const {
  if (!_dirty) return;
  if (_parent) {
    // The parent's cached fields are read directly below, so they have to be fresh first.
    _parent->UpdateWorld();
    _rotation = _parent->_rotation * _localRotation;
    // A product per axis: the skew of a rotated child under an unevenly scaled parent shows only
    // in the matrix.
    _scale = Vector3::Scale(_parent->_scale, _localScale);
    // A child at its parent's origin (a trail, a model holder) sits where the parent does: no
    // need to build the parent's matrix for it.
    if (_localPosition.x == 0.f && _localPosition.y == 0.f && _localPosition.z == 0.f)
      _position = _parent->_position;
    else
      _position = _parent->localToWorldMatrix().MultiplyPoint3x4(_localPosition);
    // A change to any ancestor shows in the sum: with own versions 3 and 2 the child reads 5, and
    // 6 once the parent moves.
    _worldVersion = _parent->_worldVersion + _ownVersion;
  } else {
    _rotation = _localRotation;
    _scale = _localScale;
    _position = _localPosition;
    _worldVersion = _ownVersion;
  }
  // The matrix waits for its first reader: most readers want a position or a rotation.
  _matrixDirty = true;
  _dirty = false;
}

void Transform::SetLocalPosition(const Vector3& v) {
  _localPosition = v;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalising on each write keeps rounding errors from building up over repeated small turns.
  _localRotation = q.normalized();
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& v) {
  _localScale = v;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  _localPosition = p;
  _localRotation = q.normalized();
  // One call for both values, so the version rises by one and not by two.
  MarkDirty();
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return _rotation;
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return _scale;
}
const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  if (_matrixDirty) {
    const Matrix4x4 own = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    // Uses the parent's full matrix, building those of the ancestors on the way if they are stale.
    _matrix = _parent ? _parent->localToWorldMatrix() * own : own;
    _matrixDirty = false;
  }
  return _matrix;
}

void Transform::SetPosition(const Vector3& v) {
  _localPosition = _parent ? _parent->InverseTransformPoint(v) : v;
  MarkDirty();
}
void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent times local, so the local one is the parent's inverse times the
  // wanted rotation.
  _localRotation = (_parent ? Quaternion::Inverse(_parent->rotation()) * q : q).normalized();
  MarkDirty();
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  if (_parent) {
    _localPosition = _parent->InverseTransformPoint(p);
    _localRotation = (Quaternion::Inverse(_parent->rotation()) * q).normalized();
  } else {
    _localPosition = p;
    _localRotation = q.normalized();
  }
  MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return localToWorldMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Inverse of TRS without a general matrix inverse: unrotate, then unscale.
  UpdateWorld();
  // With position (10, 0, 0), no rotation and scale 2, the world point (14, 0, 0) gives an offset
  // of 4 and a local x of 2.
  Vector3 local = Quaternion::Inverse(_rotation) * (p - _position);
  // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN, which would
  // spread into local positions.
  auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
  return {safeDiv(local.x, _scale.x), safeDiv(local.y, _scale.y), safeDiv(local.z, _scale.z)};
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  // Only the rotation is undone, so scale does not change the length; InverseTransformVector goes
  // through the matrix instead.
  return Quaternion::Inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
  return localToWorldMatrix().MultiplyVector(v);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return worldToLocalMatrix().MultiplyVector(v);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 dir = worldPosition - position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation stays as
  // it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  // The side of the multiplication picks the axes: on the right the turn is about the object's own
  // axes, on the left about the world's.
  const Quaternion q = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self)
    SetLocalRotation(_localRotation * q);
  else
    SetRotation(q * rotation());
}
void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  const Quaternion q = Quaternion::AngleAxis(angle, axis);
  if (relativeTo == Space::Self)
    SetLocalRotation(_localRotation * q);
  else
    SetRotation(q * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  const Quaternion q = Quaternion::AngleAxis(angle, axis);
  // The offset from the point and the orientation turn together. Half a turn about the y axis
  // through the origin takes (1, 0, 0) to (-1, 0, 0).
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}
void Transform::Translate(const Vector3& delta, Space relativeTo) {
  if (relativeTo == Space::World)
    SetPosition(position() + delta);
  else
    SetPosition(position() + TransformDirection(delta));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return const_cast<Transform*>(t);
}

// A transform counts as its own child here; SetParent relies on that to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: " + GetName() + " cannot become a child of its own descendant");
    return;
  }
  Vector3 wp;
  Quaternion wr;
  Vector3 ws;
  // The world pose has to be read before relinking, as afterwards it would be worked out from the
  // new parent.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  // If this is 7 and the new parent stands at 4, the own version becomes 3 and MarkDirty makes it
  // 4, for a sum of 8. Unsigned wrap-around keeps the sum right when the parent's version is the
  // larger.
  const std::uint32_t oldVersion = changeVersion();
  if (_parent) {
    auto& sib = _parent->_children;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  // The world version sums the own versions up the hierarchy: pick this one's so that the sum
  // under the new parent is one more than before (MarkDirty adds the one), here and below.
  _ownVersion = oldVersion - (parent ? parent->changeVersion() : 0u);
  ++detail::g_hierarchyStamp;
  if (worldPositionStays) {
    if (parent) {
      _localPosition = parent->InverseTransformPoint(wp);
      _localRotation = (Quaternion::Inverse(parent->rotation()) * wr).normalized();
      const Vector3 ps = parent->lossyScale();
      auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
      // Dividing per axis restores the world scale, except that an axis on which the parent's
      // scale is zero becomes 0.
      _localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    } else {
      _localPosition = wp;
      _localRotation = wr;
      _localScale = ws;
    }
  }
  MarkDirty();
  // Moving under another parent may change whether the object is active; scenes follow the
  // parent as well.
  GameObject* go = gameObject;
  // Detaching to no parent leaves the object in its current scene.
  if (parent && parent->gameObject->_scene != go->_scene) {
    std::vector<GameObject*> stack{go};
    Scene* target = parent->gameObject->_scene;
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      // Ownership passes straight from one scene to the other. The stack puts a parent before its
      // children but later siblings first: go with children A and B arrives as go, B, A.
      target->_Add(g->_scene->_Remove(g));
      for (Transform* c : g->transform->_children) stack.push_back(c->gameObject);
    }
  }
  const bool wasActive = go->_activeInHierarchy;
  go->_RecomputeActive();
  // Runs after the relinking and the scene move, so whatever it triggers finds the new parent and
  // scene in place.
  if (wasActive != go->_activeInHierarchy) go->_SyncComponents();
}

// Each part of the path names a direct child, and the first match wins without backtracking.
// "Arm/Hand" looks for Arm here and then Hand below it; an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->_children)
      if (c->gameObject->GetName() == head) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!_parent) {
    // Roots: position among the scene's roots.
    int i = 0;
    for (GameObject* r : gameObject->_scene->GetRootGameObjects()) {
      if (r == gameObject) return i;
      ++i;
    }
    return 0;
  }
  const auto& sib = _parent->_children;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  // The order of roots follows the scene's object list, so there is nothing to set for them.
  if (!_parent) return;
  auto& sib = _parent->_children;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the erase, against the remaining siblings: of three, index 5 becomes 2, the last
  // place. SetAsLastSibling relies on this, as it passes the full count.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

// Each SetParent call removes the child from the list, which ends the loop; taking the last one
// spares shifting the others.
void Transform::DetachChildren() {
  while (!_children.empty()) _children.back()->SetParent(nullptr, true);
}

// Only reports and changes nothing, with at most one entry for position and one for scale, naming
// the first bad axis. Negative scales pass, since the limits apply to the absolute value.
void Transform::CheckValues(std::vector<std::string>& problems) const {
  for (float v : {_localPosition.x, _localPosition.y, _localPosition.z})
    if (!std::isfinite(v) || std::fabs(v) > 1e5f) {
      problems.push_back("position: " + std::to_string(v) + " is not a place in the world");
      break;
    }
  // Zero or enormous scales break every child's maths (and the colliders built from them).
  for (float v : {_localScale.x, _localScale.y, _localScale.z})
    if (!std::isfinite(v) || std::fabs(v) < 1e-4f || std::fabs(v) > 1e4f) {
      problems.push_back("scale: " + std::to_string(v) + " is outside 0.0001 to 10000");
      break;
    }
}

}  // namespace aegis
