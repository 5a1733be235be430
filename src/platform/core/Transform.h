// Placement of a game object: local position / rotation / scale under an ordered parent.
// World values are cached and recomputed lazily after a change up the hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace aegis {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Vector3 localPosition() const { return _localPosition; }
  Quaternion localRotation() const { return _localRotation; }
  Vector3 localScale() const { return _localScale; }
  void CheckValues(std::vector<std::string>& problems) const override;
  Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
  void SetLocalPosition(const Vector3& v);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& v);
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  // Inline: searches over many objects read it in their inner loop.
  Vector3 position() const {
    if (_dirty) UpdateWorld();
    return _position;
  }
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& v);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
  void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void Translate(const Vector3& delta, Space relativeTo = Space::Self);

  Transform* parent() const { return _parent; }
  // Keeps the world placement by default; cycles are refused.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const { return _children[static_cast<std::size_t>(index)]; }
  const std::vector<Transform*>& children() const { return _children; }
  // A direct child by name, or a path "a/b/c" of names.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // True after any change of the world placement since it was last cleared.
  bool hasChanged() const { return changeVersion() != _versionCleared; }
  void SetHasChanged(bool changed) { _versionCleared = changeVersion() - (changed ? 1u : 0u); }
  // Asks the memory for the line that versions, marking and a clean position read. Loops over
  // thousands of objects call it some objects ahead, so that they do not wait on each one.
  void Prefetch() const { __builtin_prefetch(&_parent); }
  // Then the list of children, then the first child's line (a move marks it), each once the
  // line before has arrived.
  void PrefetchChildList() const { __builtin_prefetch(_children.data()); }
  void PrefetchFirstChild() const {
    if (!_children.empty()) _children.front()->Prefetch();
  }
  // Changes on every change of the world placement (own or up the hierarchy); compare for
  // equality only. The physics layer compares it with the value it saw to tell teleports from
  // its own writes.
  std::uint32_t changeVersion() const {
    if (!_dirty) return _worldVersion;
    // Summed up the dirty part of the chain; the placement itself waits until someone reads it.
    return _ownVersion + (_parent ? _parent->changeVersion() : 0u);
  }

 private:
  void MarkDirty();
  void MarkSubtreeDirty();
  void UpdateWorld() const;

  // Laid out so that marking a subtree, reading a version and reading a clean position touch
  // one cache line of each transform (the first after the component's own fields).
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  // Own changes; the world version is the sum of these up the hierarchy, so a change never has
  // to visit the subtree to renumber it.
  std::uint32_t _ownVersion = 0;
  mutable std::uint32_t _worldVersion = 0;
  // A dirty transform's whole subtree is dirty: marking stops at dirty children.
  mutable bool _dirty = true;
  mutable bool _matrixDirty = true;  // position, rotation and scale are current, the matrix not
  mutable Vector3 _position;
  std::uint32_t _versionCleared = 0;

  Vector3 _localPosition = Vector3::zero;
  Quaternion _localRotation = Quaternion::identity;
  Vector3 _localScale = Vector3::one;
  mutable Quaternion _rotation;
  mutable Vector3 _scale;
  mutable Matrix4x4 _matrix;
};

}  // namespace aegis
