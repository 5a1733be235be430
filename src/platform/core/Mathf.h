// Scalar helpers for game code. Angles are in degrees unless a name says otherwise
// (Sin/Cos/Tan/Atan2 and friends work in radians, like the C library).
#pragma once

#include <cmath>
#include <limits>

namespace aegis {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.f;
  static constexpr float Rad2Deg = 180.f / PI;
  // The smallest positive float: "anything above this is non-zero".
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static constexpr float Clamp(float v, float min, float max) {
    return v < min ? min : (v > max ? max : v);
  }
  static constexpr int Clamp(int v, int min, int max) {
    return v < min ? min : (v > max ? max : v);
  }
  static constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }

  static constexpr float Abs(float v) { return v < 0.f ? -v : v; }
  static constexpr int Abs(int v) { return v < 0 ? -v : v; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  // Zero counts as positive.
  static constexpr float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }

  static float Sqrt(float v) { return std::sqrt(v); }
  static float Sin(float rad) { return std::sin(rad); }
  static float Cos(float rad) { return std::cos(rad); }
  static float Tan(float rad) { return std::tan(rad); }
  static float Asin(float v) { return std::asin(v); }
  static float Acos(float v) { return std::acos(v); }
  static float Atan(float v) { return std::atan(v); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Pow(float v, float p) { return std::pow(v, p); }
  static float Exp(float v) { return std::exp(v); }
  static float Log(float v) { return std::log(v); }
  static float Log(float v, float base) { return std::log(v) / std::log(base); }
  static float Log10(float v) { return std::log10(v); }
  static float Floor(float v) { return std::floor(v); }
  static float Ceil(float v) { return std::ceil(v); }
  // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), as the default FPU mode does.
  static float Round(float v) { return std::nearbyint(v); }
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  // Where `v` lies between a and b, clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
  }
  // S-curve ease between from and to (zero slope at both ends); t is clamped.
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.f - 2.f * t);
    return from + (to - from) * t;
  }
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }

  // t wrapped into [0, length).
  static float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
  }
  // Goes 0 -> length -> 0 as t grows by 2 * length.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - Abs(t - length);
  }
  // Shortest signed difference target - current, in (-180, 180].
  static float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    return d > 180.f ? d - 360.f : d;
  }
  // Interpolates along the shortest arc. The result is not wrapped, so it stays continuous
  // when fed back in (LerpAngle(350, 10, 0.5) is 360).
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
  }

  // Equal within float noise: relative for large values, a few ulps around zero.
  static bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.f);
  }

  // Critically damped approach of `target`, frame-rate independent. `velocity` carries state
  // between calls. There is no implicit frame time in the core layer, so deltaTime is explicit.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float maxSpeed, float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float goal = target;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never pass the goal, including when a step starts exactly on it with speed left.
    const float before = goal - current, after = out - goal;
    if (before == 0.f || (before > 0.f && after > 0.f) || (before < 0.f && after < 0.f)) {
      out = goal;
      velocity = 0.f;
    }
    return out;
  }
};

}  // namespace aegis
