/*
 * Computes easing curves as a stateless function of kind and progress, with one switch picking the
 * formula. The in-out kinds use one formula for each half, except the sine one, and the halves
 * meet at 0.5. The three bounce kinds go through one helper that plays the outward bounce.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace aegis {

namespace {

constexpr float kBack = 1.70158f;  // overshoot of about 10 %
// Each half is drawn at half height, so the larger constant brings the overshoot back to about 10
// %.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.f * Mathf::PI / 3.f;
constexpr float kElasticInOut = 2.f * Mathf::PI / 4.5f;

float OutBounce(float t) {
  // n equals d * d, so the first arc reaches 1 at t = 1 / d and the later, shallower arcs start
  // from 1 too. For t = 0.5 the second arc gives 0.015625 + 0.75 = 0.765625.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.f - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.f * t * t;
      const float u = -2.f * t + 2.f;
      return 1.f - u * u * 0.5f;
    }
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.f * t * t * t;
      const float u = -2.f * t + 2.f;
      return 1.f - u * u * u * 0.5f;
    }
    case Ease::InSine:
      return 1.f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine:
      return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine:
      return -(std::cos(Mathf::PI * t) - 1.f) * 0.5f;
    case Ease::InExpo:
      // At 0 the formula gives 2^-10, about 0.001, so the start is pinned to 0.
      return t <= 0.f ? 0.f : std::exp2(10.f * t - 10.f);
    case Ease::OutExpo:
      return t >= 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
    case Ease::InOutExpo:
      if (t <= 0.f) return 0.f;
      if (t >= 1.f) return 1.f;
      return t < 0.5f ? std::exp2(20.f * t - 10.f) * 0.5f
                      : (2.f - std::exp2(-20.f * t + 10.f)) * 0.5f;
    case Ease::InBack:
      return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float u = 2.f * t;
        return u * u * ((kBackInOut + 1.f) * u - kBackInOut) * 0.5f;
      }
      const float u = 2.f * t - 2.f;
      return (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f) * 0.5f;
    }
    case Ease::InElastic:
      if (t <= 0.f) return 0.f;
      if (t >= 1.f) return 1.f;
      return -std::exp2(10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * kElastic);
    case Ease::OutElastic:
      if (t <= 0.f) return 0.f;
      if (t >= 1.f) return 1.f;
      // The 0.75 shift is a quarter of the sine's 3-unit period, so the sine starts at -1 and the
      // curve leaves 0 without a jump.
      return std::exp2(-10.f * t) * std::sin((10.f * t - 0.75f) * kElastic) + 1.f;
    case Ease::InOutElastic: {
      if (t <= 0.f) return 0.f;
      if (t >= 1.f) return 1.f;
      const float s = std::sin((20.f * t - 11.125f) * kElasticInOut);
      return t < 0.5f ? -std::exp2(20.f * t - 10.f) * s * 0.5f
                      : std::exp2(-20.f * t + 10.f) * s * 0.5f + 1.f;
    }
    case Ease::InBounce:
      // The outward bounce mirrored in both time and value.
      return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f
                      : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
  }
  // Reached only by a value outside the enumerators, which then eases linearly.
  return t;
}

}  // namespace aegis
