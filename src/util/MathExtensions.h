// Float interpolation, easing and comparison helpers. Angles in degrees.
//
// Where a formula divides by zero the result is defined here instead of NaN:
// - InverseLerp / InverseLerpUnclamped with equal ends: 0.
// - SuperLerp / SuperLerpUnclamped with equal source ends: `from`.
// - GaussFalloff with a radius of 0 or less: the centre value at distance 0 or less, else 0.
#pragma once

#include <string>

namespace aegis {

struct MathExtensions {
  static constexpr float PI = 3.1415927f;

  static float Lerp(float from, float to, float v);
  static float LerpUnclamped(float from, float to, float v);
  static float InverseLerp(float from, float to, float v);
  static float InverseLerpUnclamped(float from, float to, float v);
  static float SmoothStep(float from, float to, float v);
  static float SmoothStepUnclamped(float from, float to, float v);
  // Maps v from [from2, to2] onto [from, to].
  static float SuperLerp(float from, float to, float from2, float to2, float v);
  static float SuperLerpUnclamped(float from, float to, float from2, float to2, float v);
  static float Hermite(float start, float end, float v);
  static float Sinerp(float start, float end, float v);
  static float Coserp(float start, float end, float v);
  // Overshoots the end a little and settles back.
  static float Berp(float start, float end, float v);
  static float Bounce(float x);
  static bool Approx(float val, float about, float range);
  // Angles along the shorter way round; the result is not wrapped (Clerp(350, 10, .5) is 360).
  static float Clerp(float start, float end, float v);
  static float GaussFalloff(float distance, float inRadius);
  // "2 minutes 5 seconds"; empty for 0 or less.
  static std::string ConvertSeconds(int time);
  static bool Approximately(float a, float b);
  static bool Approximately(float x, float other, float delta);
};

}  // namespace aegis
