// Values shared by the virtual cameras, their stages and the brain.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace aegis {

// What a virtual camera asks of the real camera.
struct LensSettings {
  float fieldOfView = 60.f;  // vertical, degrees
  float orthographicSize = 5.f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;

  static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);
};
BOOST_DESCRIBE_STRUCT(LensSettings, (),
                      (fieldOfView, orthographicSize, nearClipPlane, farClipPlane))

// The stages of a camera's pipeline, in the order they run; extensions hear about each.
enum class CameraStage { Body, Aim, Noise, Finalize };
BOOST_DESCRIBE_ENUM(CameraStage, Body, Aim, Noise, Finalize)

// The pose a virtual camera computes in one update. `position` and `rotation` are the raw pose,
// kept on the virtual camera's transform from frame to frame; the corrections (noise) apply to
// what the real camera shows only, so they never add up.
struct CameraPose {
  Vector3 position;
  Quaternion rotation;
  LensSettings lens;
  Vector3 positionCorrection;
  Quaternion rotationCorrection;
  float aspect = 9.f / 16.f;  // width / height of the real camera (portrait by default)
  bool orthographic = false;

  Vector3 FinalPosition() const { return position + positionCorrection; }
  Quaternion FinalRotation() const { return rotation * rotationCorrection; }
  // Between two final poses (the result has no corrections of its own).
  static CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t);
};

enum class BlendStyle { Cut, EaseInOut, EaseIn, EaseOut, Linear };
BOOST_DESCRIBE_ENUM(BlendStyle, Cut, EaseInOut, EaseIn, EaseOut, Linear)

// How the brain moves from one live camera to the next. A time of 0 cuts as well.
struct CameraBlend {
  BlendStyle style = BlendStyle::EaseInOut;
  float time = 0.5f;  // seconds

  // Blend weight of the new camera after `elapsed` seconds.
  float Weight(float elapsed) const;
};
BOOST_DESCRIBE_STRUCT(CameraBlend, (), (style, time))

// Fraction of the gap to close this update for a damping time (seconds to close about 99 % of
// it); 1 when there is no damping or the update asks for no damping (deltaTime < 0).
float DampFraction(float damping, float deltaTime);

}  // namespace aegis
