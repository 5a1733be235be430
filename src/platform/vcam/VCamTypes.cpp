/*
 * Blending and damping maths for camera poses: a weight from elapsed time drives the pose blend,
 * and a separate decay gives the stages their share of a gap.
 */
#include "platform/vcam/VCamTypes.h"

#include <cmath>

namespace aegis {

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
  return {Mathf::LerpUnclamped(a.fieldOfView, b.fieldOfView, t),
          Mathf::LerpUnclamped(a.orthographicSize, b.orthographicSize, t),
          Mathf::LerpUnclamped(a.nearClipPlane, b.nearClipPlane, t),
          Mathf::LerpUnclamped(a.farClipPlane, b.farClipPlane, t)};
}

CameraPose CameraPose::Lerp(const CameraPose& a, const CameraPose& b, float t) {
  CameraPose s;
  // Corrections are folded in here, so the result's final pose does not add them a second time.
  s.position = Vector3::LerpUnclamped(a.FinalPosition(), b.FinalPosition(), t);
  s.rotation = Quaternion::Slerp(a.FinalRotation(), b.FinalRotation(), t);
  s.lens = LensSettings::Lerp(a.lens, b.lens, t);
  s.aspect = b.aspect;
  s.orthographic = b.orthographic;
  return s;
}

float CameraBlend::Weight(float elapsed) const {
  if (style == BlendStyle::Cut || time <= 0.f) return 1.f;
  const float t = Mathf::Clamp01(elapsed / time);
  switch (style) {
    case BlendStyle::EaseInOut:
      // At t = 0.25 this gives 0.0625 * 2.5 = 0.156.
      return t * t * (3.f - 2.f * t);
    case BlendStyle::EaseIn:
      return t * t;
    case BlendStyle::EaseOut:
      return 1.f - (1.f - t) * (1.f - t);
    case BlendStyle::Linear:
    case BlendStyle::Cut:
      break;
  }
  return t;
}

float DampFraction(float damping, float deltaTime) {
  if (deltaTime < 0.f || damping <= 0.f) return 1.f;
  constexpr float kLn100 = 4.6051702f;  // e^-kLn100 = 1 %: the gap left after `damping` seconds
  // Decay makes the result independent of the frame rate: with damping 1, two 0.5 s steps each
  // leave 10 %, together the same 1 % as one full second.
  return 1.f - std::exp(-kLn100 * deltaTime / damping);
}

}  // namespace aegis
