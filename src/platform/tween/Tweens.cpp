/*
 * Builds tweens that drive a Transform, and one that drives a plain callback. The transform
 * factories pair a getter with a setter over the same property, hand both to Tween::To or to a
 * PunchCore with the end value and duration, and pass the result through OnTransform so the
 * transform becomes the tween's target. Overloads taking simpler arguments convert them and
 * forward to a sibling. The closures hold the raw Transform pointer, so it must be valid whenever
 * they run.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Transform.h"

namespace aegis {

namespace {

Tween OnTransform(Tween t, Transform* tr) { return t.SetTarget(tr); }

// One axis of a position, the others left as they are at every step (another tween or the
// game may move them meanwhile).
template <bool kLocal>
Tween MoveAxis(Transform* t, int axis, float to, float duration) {
  // kLocal picks the local or world position at compile time, so the getter and the setter always
  // work in the same space.
  auto get = [t, axis] { return (kLocal ? t->localPosition() : t->position())[axis]; };
  auto set = [t, axis](float v) {
    // The whole position is read again at each step and one component replaced: with (1, 2, 3),
    // axis 1 and v = 5 the transform gets (1, 5, 3). Capturing the vector once would undo what
    // others did to the remaining axes.
    Vector3 p = kLocal ? t->localPosition() : t->position();
    p[axis] = v;
    if constexpr (kLocal)
      t->SetLocalPosition(p);
    else
      t->SetPosition(p);
  };
  return OnTransform(Tween::To(get, set, to, duration), t);
}

}  // namespace

Tween Tweens::Move(Transform* t, const Vector3& to, float duration) {
  return OnTransform(Tween::To([t] { return t->position(); },
                               [t](const Vector3& v) { t->SetPosition(v); }, to, duration),
                     t);
}
Tween Tweens::MoveX(Transform* t, float to, float d) { return MoveAxis<false>(t, 0, to, d); }
Tween Tweens::MoveY(Transform* t, float to, float d) { return MoveAxis<false>(t, 1, to, d); }
Tween Tweens::MoveZ(Transform* t, float to, float d) { return MoveAxis<false>(t, 2, to, d); }

Tween Tweens::LocalMove(Transform* t, const Vector3& to, float duration) {
  return OnTransform(Tween::To([t] { return t->localPosition(); },
                               [t](const Vector3& v) { t->SetLocalPosition(v); }, to, duration),
                     t);
}
Tween Tweens::LocalMoveX(Transform* t, float to, float d) { return MoveAxis<true>(t, 0, to, d); }
Tween Tweens::LocalMoveY(Transform* t, float to, float d) { return MoveAxis<true>(t, 1, to, d); }
Tween Tweens::LocalMoveZ(Transform* t, float to, float d) { return MoveAxis<true>(t, 2, to, d); }

Tween Tweens::Rotate(Transform* t, const Quaternion& to, float duration) {
  return OnTransform(Tween::To([t] { return t->rotation(); },
                               [t](const Quaternion& q) { t->SetRotation(q); }, to, duration),
                     t);
}

Tween Tweens::Rotate(Transform* t, const Vector3& euler, float duration, RotateMode mode) {
  // Fast goes through a quaternion and so takes the shortest way: from y = 0 to y = 350 it turns
  // 10 degrees backwards. Other modes tween the three angles as numbers, so the same call climbs
  // through the angles up to 350.
  if (mode == RotateMode::Fast) return Rotate(t, Quaternion::Euler(euler), duration);
  return OnTransform(Tween::To([t] { return t->eulerAngles(); },
                               [t](const Vector3& e) { t->SetEulerAngles(e); }, euler, duration),
                     t);
}

Tween Tweens::LocalRotate(Transform* t, const Quaternion& to, float duration) {
  return OnTransform(Tween::To([t] { return t->localRotation(); },
                               [t](const Quaternion& q) { t->SetLocalRotation(q); }, to, duration),
                     t);
}

Tween Tweens::LocalRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode) {
  // Same split as in Rotate, on the rotation relative to the parent.
  if (mode == RotateMode::Fast) return LocalRotate(t, Quaternion::Euler(euler), duration);
  return OnTransform(
      Tween::To([t] { return t->localEulerAngles(); },
                [t](const Vector3& e) { t->SetLocalEulerAngles(e); }, euler, duration),
      t);
}

Tween Tweens::Scale(Transform* t, const Vector3& to, float duration) {
  return OnTransform(Tween::To([t] { return t->localScale(); },
                               [t](const Vector3& v) { t->SetLocalScale(v); }, to, duration),
                     t);
}

Tween Tweens::Scale(Transform* t, float to, float duration) {
  return Scale(t, Vector3{to, to, to}, duration);
}

Tween Tweens::PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato,
                         float elasticity) {
  // A punch has no end value: the core gets the offset and the swing settings, and the duration is
  // given separately to Add.
  auto* core = tween_detail::PunchCore::Make([t] { return t->localScale(); },
                                             [t](const Vector3& v) { t->SetLocalScale(v); }, punch,
                                             vibrato, elasticity);
  // Linear is set explicitly so that Tweens::defaultEase does not bend the swing; a caller can
  // still chain its own SetEase on the returned tween.
  return OnTransform(tween_detail::Add(core, duration).SetEase(Ease::Linear), t);
}

Tween Tweens::PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato,
                            float elasticity) {
  auto* core = tween_detail::PunchCore::Make([t] { return t->localPosition(); },
                                             [t](const Vector3& v) { t->SetLocalPosition(v); },
                                             punch, vibrato, elasticity);
  return OnTransform(tween_detail::Add(core, duration).SetEase(Ease::Linear), t);
}

// The getter returns the fixed start value, as there is no property to read. No target is set
// here, so whatever onValue refers to has to outlive the tween.
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  return Tween::To([from] { return from; },
                   [fn = std::move(onValue)](float v) {
                     // Calling an empty std::function throws, so a missing callback makes the
                     // steps do nothing.
                     if (fn) fn(v);
                   },
                   to, duration);
}

}  // namespace aegis
