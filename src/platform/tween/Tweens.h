// Ready-made tweens of transforms and of common properties, and the tween manager's controls.
//
// The property tweens are templates over any type with the property as a public field or as an
// accessor pair (`alpha` / `alpha()` + `SetAlpha`, `color`, `fillAmount`, `fieldOfView`,
// `orthographicSize`), so canvas groups, images, materials and cameras all fit without this
// module knowing them. When the type is an engine object it becomes the tween's target.
#pragma once

#include <functional>
#include <type_traits>

#include "platform/tween/Tween.h"

namespace aegis {

class Transform;

namespace tween_detail {

// Field or accessor pair of one property; `field` wins when a type has both.
#define AEGIS_TWEEN_PROPERTY(Name, field_, getter_, setter_, V) \
  struct Name {                                                 \
    using Value = V;                                            \
    template <class T>                                          \
    static constexpr bool kField = requires(T & t, V v) {       \
      t.field_ = v;                                             \
    };                                                          \
    template <class T>                                          \
    static constexpr bool kAccessors = requires(T & t, V v) {   \
      { t.getter_() } -> std::convertible_to<V>;                \
      t.setter_(v);                                             \
    };                                                          \
    template <class T>                                          \
    static constexpr bool kHas = kField<T> || kAccessors<T>;    \
    template <class T>                                          \
    static V Get(T& t) {                                        \
      if constexpr (kField<T>)                                  \
        return t.field_;                                        \
      else                                                      \
        return t.getter_();                                     \
    }                                                           \
    template <class T>                                          \
    static void Set(T& t, const V& v) {                         \
      if constexpr (kField<T>)                                  \
        t.field_ = v;                                           \
      else                                                      \
        t.setter_(v);                                           \
    }                                                           \
  };

AEGIS_TWEEN_PROPERTY(AlphaProperty, alpha, alpha, SetAlpha, float)
AEGIS_TWEEN_PROPERTY(ColorProperty, color, color, SetColor, Color)
AEGIS_TWEEN_PROPERTY(FillAmountProperty, fillAmount, fillAmount, SetFillAmount, float)
AEGIS_TWEEN_PROPERTY(FieldOfViewProperty, fieldOfView, fieldOfView, SetFieldOfView, float)
AEGIS_TWEEN_PROPERTY(OrthoSizeProperty, orthographicSize, orthographicSize, SetOrthographicSize,
                     float)
#undef AEGIS_TWEEN_PROPERTY

template <class T>
Tween Targeted(Tween t, T* obj) {
  if constexpr (std::is_base_of_v<Object, T>) t.SetTarget(obj);
  return t;
}

template <class P, class T>
Tween PropertyTo(T* obj, const typename P::Value& to, float duration) {
  Tween t = Tween::To([obj] { return P::Get(*obj); },
                      [obj](const typename P::Value& v) { P::Set(*obj, v); }, to, duration);
  return Targeted(t, obj);
}

}  // namespace tween_detail

class Tweens {
 public:
  // The ease of tweens that do not set one.
  inline static Ease defaultEase = Ease::OutQuad;

  // World position, whole or one axis.
  static Tween Move(Transform* t, const Vector3& to, float duration);
  static Tween MoveX(Transform* t, float to, float duration);
  static Tween MoveY(Transform* t, float to, float duration);
  static Tween MoveZ(Transform* t, float to, float duration);
  static Tween LocalMove(Transform* t, const Vector3& to, float duration);
  static Tween LocalMoveX(Transform* t, float to, float duration);
  static Tween LocalMoveY(Transform* t, float to, float duration);
  static Tween LocalMoveZ(Transform* t, float to, float duration);

  // World rotation to Euler angles (degrees) or to a rotation (always the shortest way).
  static Tween Rotate(Transform* t, const Vector3& euler, float duration,
                      RotateMode mode = RotateMode::Fast);
  static Tween Rotate(Transform* t, const Quaternion& to, float duration);
  static Tween LocalRotate(Transform* t, const Vector3& euler, float duration,
                           RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform* t, const Quaternion& to, float duration);

  // Local scale.
  static Tween Scale(Transform* t, const Vector3& to, float duration);
  static Tween Scale(Transform* t, float to, float duration);
  // Local scale pushed by `punch` and sprung back to where it started; `vibrato` extra swings,
  // `elasticity` 0..1 how far the swings go past the start. Linear unless an ease is set.
  static Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.f);
  static Tween PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                             float elasticity = 1.f);

  // A float from `from` to `to`, handed to `onValue` at every step.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);

  // Opacity: the `alpha` property (canvas groups), or else the alpha of `color` (images,
  // materials), keeping red, green and blue as they are at every step.
  template <class T>
  static Tween Fade(T* obj, float to, float duration) {
    using namespace tween_detail;
    if constexpr (AlphaProperty::kHas<T>) {
      return PropertyTo<AlphaProperty>(obj, to, duration);
    } else {
      static_assert(ColorProperty::kHas<T>, "Fade needs an alpha or a color property");
      Tween t = Tween::To([obj] { return ColorProperty::Get(*obj).a; },
                          [obj](float a) {
                            Color c = ColorProperty::Get(*obj);
                            c.a = a;
                            ColorProperty::Set(*obj, c);
                          },
                          to, duration);
      return Targeted(t, obj);
    }
  }
  template <class T>
  static Tween ColorTo(T* obj, const Color& to, float duration) {
    return tween_detail::PropertyTo<tween_detail::ColorProperty>(obj, to, duration);
  }
  template <class T>
  static Tween FillAmount(T* obj, float to, float duration) {
    return tween_detail::PropertyTo<tween_detail::FillAmountProperty>(obj, to, duration);
  }
  template <class T>
  static Tween FieldOfView(T* obj, float to, float duration) {
    return tween_detail::PropertyTo<tween_detail::FieldOfViewProperty>(obj, to, duration);
  }
  template <class T>
  static Tween OrthoSize(T* obj, float to, float duration) {
    return tween_detail::PropertyTo<tween_detail::OrthoSizeProperty>(obj, to, duration);
  }

  // Kills the tweens of `target` (where they stand, or completing them); returns how many.
  static int KillAll(const Object* target, bool complete = false);
  // Every tween.
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object* target);
  static int ActiveCount();

  // ---- frame loop (hooks call these; tests and benchmarks may) ----
  static void _Update(float scaledDelta, float unscaledDelta);
  static void _FixedUpdate(float step);
  // Drops every tween without callbacks; handles from before read as inactive.
  static void _Reset();
};

}  // namespace aegis
