// The stages a virtual camera runs each update: a body places it, an aim turns it, a noise
// shakes what the real camera shows. Each is an object embedded in the camera's data:
//   "body": {"$type": "FramingBody", "cameraDistance": 12, "damping": [0.5, 0.5, 0.5]},
//   "noise": {"$type": "GradientNoise", "profile": "@Cameras/Handheld", "amplitudeGain": 0}
// The raw pose lives on the virtual camera's transform, so damping carries over from the last
// update; a deltaTime below 0 asks a stage to snap.
#pragma once

#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/vcam/VCamTypes.h"

namespace aegis {

class Transform;
class VirtualCamera;

class CameraStageBase : public Object {
 public:
  virtual void Mutate(VirtualCamera& vcam, CameraPose& state, float deltaTime) = 0;
  // The camera's target jumped by `delta`: follow it at once instead of damping the jump.
  void OnTargetObjectWarped(Transform* target, const Vector3& delta);

  VirtualCamera* _owner = nullptr;  // set by the camera that holds the stage
};
BOOST_DESCRIBE_STRUCT(CameraStageBase, (Object), ())

class CameraBody : public CameraStageBase {};
class CameraAim : public CameraStageBase {};
class CameraNoise : public CameraStageBase {};
BOOST_DESCRIBE_STRUCT(CameraBody, (CameraStageBase), ())
BOOST_DESCRIBE_STRUCT(CameraAim, (CameraStageBase), ())
BOOST_DESCRIBE_STRUCT(CameraNoise, (CameraStageBase), ())

// How FollowBody's offset turns with the target.
enum class FollowBinding { World, TargetHeading };
BOOST_DESCRIBE_ENUM(FollowBinding, World, TargetHeading)

// Keeps `followOffset` from the follow target, damped per axis (of the world, or of the
// target's heading).
class FollowBody final : public CameraBody {
 public:
  Vector3 followOffset{0.f, 0.f, -10.f};
  Vector3 damping{1.f, 1.f, 1.f};  // seconds, per axis
  FollowBinding bindingMode = FollowBinding::World;

  void Mutate(VirtualCamera& vcam, CameraPose& state, float deltaTime) override;
  BOOST_DESCRIBE_CLASS(FollowBody, (CameraBody), (followOffset, damping, bindingMode), (), ())
};

// Moves the camera (without turning it) so that the follow target shows at a point of the
// screen, `cameraDistance` in front of it. Screen x and y run 0..1 from the left and the bottom.
// While the target stays inside the dead zone (fractions of the screen around that point) the
// camera does not move; a snap ignores the dead zone.
class FramingBody final : public CameraBody {
 public:
  float screenX = 0.5f;
  float screenY = 0.5f;
  float cameraDistance = 10.f;
  float deadZoneWidth = 0.f;
  float deadZoneHeight = 0.f;
  Vector3 damping{1.f, 1.f, 1.f};  // seconds, along the camera's right, up and forward

  void Mutate(VirtualCamera& vcam, CameraPose& state, float deltaTime) override;
  BOOST_DESCRIBE_CLASS(FramingBody, (CameraBody),
                       (screenX, screenY, cameraDistance, deadZoneWidth, deadZoneHeight, damping),
                       (), ())
};

// Turns the camera to face the look-at target (plus an offset), damped.
class LookAtAim final : public CameraAim {
 public:
  Vector3 trackedObjectOffset;
  float damping = 0.5f;  // seconds

  void Mutate(VirtualCamera& vcam, CameraPose& state, float deltaTime) override;
  BOOST_DESCRIBE_CLASS(LookAtAim, (CameraAim), (trackedObjectOffset, damping), (), ())
};

// One layer of noise per axis: amplitude (units, or degrees for rotation) and frequency (Hz).
struct NoiseLayer {
  Vector3 amplitude;
  Vector3 frequency{1.f, 1.f, 1.f};
};
BOOST_DESCRIBE_STRUCT(NoiseLayer, (), (amplitude, frequency))

// A shake profile (assets/Cameras/*.json): layers of position noise along the camera's own
// axes, and of rotation noise in degrees.
class NoiseProfile : public DataAsset {
 public:
  std::vector<NoiseLayer> position;
  std::vector<NoiseLayer> rotation;
  BOOST_DESCRIBE_CLASS(NoiseProfile, (DataAsset), (position, rotation), (), ())
};

// Smooth gradient noise from a profile, scaled by the gains (amplitude 0: no motion).
class GradientNoise final : public CameraNoise {
 public:
  Ref<NoiseProfile> profile;
  float amplitudeGain = 1.f;
  float frequencyGain = 1.f;

  GradientNoise();
  void Mutate(VirtualCamera& vcam, CameraPose& state, float deltaTime) override;
  // Smooth noise of one variable in about [-1, 1], 0 at whole numbers.
  static float Noise(float x);
  BOOST_DESCRIBE_CLASS(GradientNoise, (CameraNoise), (profile, amplitudeGain, frequencyGain), (),
                       ())

 private:
  float _time = 0.f;  // noise time: seconds times the frequency gain
  float _seed;        // where in the noise this stage reads, so cameras do not shake alike
};

}  // namespace aegis
