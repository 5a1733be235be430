/*
 * Stages that edit a camera pose in place, one after another. The bodies move the raw position and
 * the aim turns the raw rotation, each closing a damped share of the gap to its goal, so the pose
 * passed in must carry over from the last update. The noise stage writes only the corrections,
 * leaving the raw pose steady. Without a target or a noise profile a stage leaves the pose
 * unchanged.
 */
#include "platform/vcam/CameraStages.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/vcam/VirtualCamera.h"

namespace aegis {

AEGIS_REGISTER_CLASS(FollowBody);
AEGIS_REGISTER_CLASS(FramingBody);
AEGIS_REGISTER_CLASS(LookAtAim);
AEGIS_REGISTER_CLASS(GradientNoise);
AEGIS_REGISTER_CLASS(NoiseProfile);

namespace {

std::uint32_t Hash(std::uint32_t h) {
  h *= 0x9E3779B1u;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

// Gradient at lattice point i, in [-1, 1].
float Gradient(std::int32_t i) {
  // The low 16 bits span 0 to 65535: 0 maps to -1 and 65535 to 65535 / 32767.5 - 1 = 1.
  return static_cast<float>(Hash(static_cast<std::uint32_t>(i)) & 0xFFFFu) / 32767.5f - 1.f;
}

// Noise stages made since the engine started: each reads its own stretch of the noise, the same
// ones in every run.
std::uint32_t g_noiseCount = 0;
const bool kReset = [] {
  Engine::AddResetHook([] { g_noiseCount = 0; });
  return true;
}();

// The part of `v` beyond ±r.
float Beyond(float v, float r) {
  // With r = 2, 5 gives 3 and -5 gives -3. Starting from 0 at the edge avoids a jump when the
  // target leaves the zone.
  if (v > r) return v - r;
  if (v < -r) return v + r;
  return 0.f;
}

}  // namespace

void CameraStageBase::OnTargetObjectWarped(Transform* target, const Vector3& delta) {
  if (_owner) _owner->OnTargetObjectWarped(target, delta);
}

void FollowBody::Mutate(VirtualCamera& vcam, CameraPose& state, float deltaTime) {
  const Transform* target = vcam.follow.get();
  if (!target) return;
  // Only the target's yaw is used, so its pitch and roll do not swing the offset.
  const Quaternion frame = bindingMode == FollowBinding::World
                               ? Quaternion::identity
                               : Quaternion::Euler(0.f, target->eulerAngles().y, 0.f);
  const Vector3 desired = target->position() + frame * followOffset;
  // The gap is taken into the frame's axes so that each damping value acts on its own axis, then
  // turned back.
  Vector3 gap = Quaternion::Inverse(frame) * (desired - state.position);
  gap.x *= DampFraction(damping.x, deltaTime);
  gap.y *= DampFraction(damping.y, deltaTime);
  gap.z *= DampFraction(damping.z, deltaTime);
  state.position += frame * gap;
}

void FramingBody::Mutate(VirtualCamera& vcam, CameraPose& state, float deltaTime) {
  const Transform* target = vcam.follow.get();
  if (!target) return;
  // Half the view's height at the target's distance: 60 degrees at distance 10 gives 10 * tan 30 =
  // 5.77.
  const float halfHeight =
      state.orthographic
          ? state.lens.orthographicSize
          : cameraDistance * std::tan(state.lens.fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float halfWidth = halfHeight * state.aspect;
  // Where the target is in camera space, and where it should be.
  const Vector3 seen = Quaternion::Inverse(state.rotation) * (target->position() - state.position);
  // With halfWidth 4, screenX 0.75 wants the target 0.25 * 2 * 4 = 2 units right of centre.
  const Vector3 wanted{(screenX - 0.5f) * 2.f * halfWidth, (screenY - 0.5f) * 2.f * halfHeight,
                       cameraDistance};
  Vector3 error = seen - wanted;
  if (deltaTime >= 0.f) {  // a snap frames the target exactly
    // Depth has no dead zone, so the distance is corrected even while the target stays inside it.
    error.x = Beyond(error.x, deadZoneWidth * halfWidth);
    error.y = Beyond(error.y, deadZoneHeight * halfHeight);
  }
  error.x *= DampFraction(damping.x, deltaTime);
  error.y *= DampFraction(damping.y, deltaTime);
  error.z *= DampFraction(damping.z, deltaTime);
  state.position += state.rotation * error;
}

void LookAtAim::Mutate(VirtualCamera& vcam, CameraPose& state, float deltaTime) {
  const Transform* target = vcam.lookAt.get();
  if (!target) return;
  const Vector3 dir = target->position() + trackedObjectOffset - state.position;
  // A target at the camera's own position gives no direction to face; the rotation is kept.
  if (dir.sqrMagnitude() < 1e-10f) return;
  const Quaternion want = Quaternion::LookRotation(dir, Vector3::up);
  state.rotation = Quaternion::Slerp(state.rotation, want, DampFraction(damping, deltaTime));
}

// The fraction keeps the seed itself off whole numbers, where Noise is 0.
GradientNoise::GradientNoise() { _seed = static_cast<float>(Hash(++g_noiseCount) % 1000u) + 0.37f; }

float GradientNoise::Noise(float x) {
  const float cell = std::floor(x);
  const auto i = static_cast<std::int32_t>(cell);
  const float f = x - cell;
  // This fade has zero slope at f = 0 and 1, so neighbouring cells join smoothly.
  const float u = f * f * f * (f * (f * 6.f - 15.f) + 10.f);
  const float a = Gradient(i) * f;
  const float b = Gradient(i + 1) * (f - 1.f);
  // Doubling fills the range: gradients 1 and -1 at f = 0.5 make a and b both 0.5, giving 1.
  return 2.f * (a + (b - a) * u);
}

void GradientNoise::Mutate(VirtualCamera&, CameraPose& state, float deltaTime) {
  // Noise time runs on even at zero amplitude, but a snap does not move it.
  if (deltaTime > 0.f) _time += deltaTime * frequencyGain;
  const NoiseProfile* p = profile.get();
  if (!p || amplitudeGain == 0.f) return;
  auto sum = [this](const std::vector<NoiseLayer>& layers, float offset) {
    Vector3 v;
    for (std::size_t l = 0; l < layers.size(); ++l)
      for (int axis = 0; axis < 3; ++axis)
        v[axis] += layers[l].amplitude[axis] *
                   Noise(_seed + offset + 17.31f * static_cast<float>(l) +
                         5.77f * static_cast<float>(axis) + _time * layers[l].frequency[axis]);
    return v;
  };
  const Vector3 shift = sum(p->position, 0.f) * amplitudeGain;
  const Vector3 turn = sum(p->rotation, 101.3f) * amplitudeGain;
  state.positionCorrection += state.rotation * shift;
  state.rotationCorrection = state.rotationCorrection * Quaternion::Euler(turn);
}

}  // namespace aegis
