// Placement shortcuts and nearest-object searches over transforms and components.
//
// Searches take any range of components (raw pointers or handles; empty entries are skipped)
// and walk it once without copying. Ties go to the earlier entry. A maximum distance is
// inclusive: an object exactly that far away still counts.
#pragma once

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace aegis {

namespace detail {
template <class T>
T* RawPtr(T* p) {
  return p;
}
template <class T>
T* RawPtr(const Ref<T>& r) {
  return r.get();
}
}  // namespace detail

struct TransformExtensions {
  static void SetXLocal(Transform* t, float x) { Set(t, 0, x, true); }
  static void SetYLocal(Transform* t, float y) { Set(t, 1, y, true); }
  static void SetZLocal(Transform* t, float z) { Set(t, 2, z, true); }
  static void SetXWorld(Transform* t, float x) { Set(t, 0, x, false); }
  static void SetYWorld(Transform* t, float y) { Set(t, 1, y, false); }
  static void SetXZLocal(Transform* t, float x, float z) {
    const Vector3 p = t->localPosition();
    t->SetLocalPosition({x, p.y, z});
  }
  static void SetXZLocal(Transform* t, const Transform* other) {
    const Vector3 o = other->localPosition();
    SetXZLocal(t, o.x, o.z);
  }
  static void SetXZWorld(Transform* t, const Transform* other) {
    const Vector3 p = t->position(), o = other->position();
    t->SetPosition({o.x, p.y, o.z});
  }
  static Vector3 backward(const Transform* t) { return -t->forward(); }
  static Vector3 down(const Transform* t) { return -t->up(); }
  static Vector3 left(const Transform* t) { return -t->right(); }

  // Index of the point nearest to p; nothing for no points.
  static std::optional<std::size_t> FindClosedIndex(std::span<const Vector3> points,
                                                    const Vector3& p) {
    std::optional<std::size_t> best;
    float bestSq = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const float sq = (points[i] - p).sqrMagnitude();
      if (sq < bestSq) {
        bestSq = sq;
        best = i;
      }
    }
    return best;
  }

  // The component whose object is nearest to p and for which `skip` (called with the component,
  // or with the component and its position) does not hold, no farther than maxDistance; null
  // when there is none.
  template <class Range, class Skip>
  static auto FindClosed(const Range& components, const Vector3& p, Skip&& skip,
                         float maxDistance = std::numeric_limits<float>::infinity())
      -> decltype(detail::RawPtr(*std::begin(components))) {
    using Ptr = decltype(detail::RawPtr(*std::begin(components)));
    Ptr best = nullptr;
    // Inclusive limit; an infinite one compares as infinite, a negative one admits nothing.
    float bestSq = maxDistance < 0.f ? -1.f : maxDistance * maxDistance;
    bool any = false;
    for (const auto& entry : components) {
      Ptr c = detail::RawPtr(entry);
      if (!c) continue;
      const Vector3 at = c->transform->position();
      if constexpr (std::is_invocable_v<Skip&, Ptr, const Vector3&>) {
        if (skip(c, at)) continue;
      } else {
        if (skip(c)) continue;
      }
      const float sq = (at - p).sqrMagnitude();
      if (sq < bestSq || (!any && sq <= bestSq)) {
        bestSq = sq;
        best = c;
        any = true;
      }
    }
    return best;
  }
  template <class Range>
  static auto FindClosed(const Range& components, const Vector3& p) {
    return FindClosed(components, p, [](const auto*) { return false; });
  }
  template <class Range>
  static auto FindClosed(const Range& components, const Vector3& p, float maxDistance) {
    return FindClosed(
        components, p, [](const auto*) { return false; }, maxDistance);
  }
  // Over transforms: the index of the nearest one for which skip(index, position) does not
  // hold, no farther than maxDistance; nothing when there is none. For lists that keep their
  // objects' transforms beside them.
  template <class Skip>
  static std::optional<std::size_t> FindClosedIndex(
      std::span<Transform* const> transforms, const Vector3& p, Skip&& skip,
      float maxDistance = std::numeric_limits<float>::infinity()) {
    std::optional<std::size_t> best;
    float bestSq = maxDistance < 0.f ? -1.f : maxDistance * maxDistance;
    for (std::size_t i = 0; i < transforms.size(); ++i) {
      const Vector3 at = transforms[i]->position();
      const float sq = (at - p).sqrMagnitude();
      // Distance first: once a near one is found, most fail here and `skip` is not asked.
      if (!(sq < bestSq || (!best && sq <= bestSq)) || skip(i, at)) continue;
      bestSq = sq;
      best = i;
    }
    return best;
  }

  // Skipping the members of `except`.
  template <class Range, class Except>
  static auto FindClosedExcept(const Range& components, const Vector3& p, const Except& except) {
    return FindClosed(components, p, [&](const auto* c) {
      for (const auto& e : except)
        if (detail::RawPtr(e) == c) return true;
      return false;
    });
  }

 private:
  static void Set(Transform* t, int axis, float v, bool local) {
    Vector3 p = local ? t->localPosition() : t->position();
    p[axis] = v;
    if (local)
      t->SetLocalPosition(p);
    else
      t->SetPosition(p);
  }
};

}  // namespace aegis
