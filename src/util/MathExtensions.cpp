/*
 * Computes interpolation, easing and tolerance tests from the arguments alone, with no shared
 * state. InverseLerp, SmoothStep and SuperLerp settle out-of-range input and leave the rest to
 * their Unclamped partners. Hermite, Sinerp and Coserp bend v first, then let Mathf::Lerp blend
 * the ends.
 */
#include "util/MathExtensions.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace aegis {

float MathExtensions::Lerp(float from, float to, float v) {
  if (v < 0.f) return from;
  if (v > 1.f) return to;
  return from + (to - from) * v;
}

float MathExtensions::LerpUnclamped(float from, float to, float v) {
  return to * v + (1.f - v) * from;
}

float MathExtensions::InverseLerp(float from, float to, float v) {
  // The limits swap for a falling range: from 10 to 0, v = 12 gives 0, v = -1 gives 1 and v = 4
  // gives 0.6.
  if (from < to) {
    if (v < from) return 0.f;
    if (v > to) return 1.f;
  } else {
    if (v < to) return 1.f;
    if (v > from) return 0.f;
  }
  return InverseLerpUnclamped(from, to, v);
}

float MathExtensions::InverseLerpUnclamped(float from, float to, float v) {
  if (from == to) return 0.f;
  return (v - from) / (to - from);
}

float MathExtensions::SmoothStep(float from, float to, float v) {
  if (v < 0.f) return from;
  if (v > 1.f) return to;
  return SmoothStepUnclamped(from, to, v);
}

float MathExtensions::SmoothStepUnclamped(float from, float to, float v) {
  const float s = v * v * (3.f - 2.f * v);
  return s * to + (1.f - s) * from;
}

float MathExtensions::SuperLerp(float from, float to, float from2, float to2, float v) {
  // The source range may run downwards, but Clamp needs ordered limits. Mapping 20..10 onto
  // 0..100, v = 12 gives 80 and v = 25 gives 0.
  const float lo = std::fmin(from2, to2), hi = std::fmax(from2, to2);
  return SuperLerpUnclamped(from, to, from2, to2, Mathf::Clamp(v, lo, hi));
}

float MathExtensions::SuperLerpUnclamped(float from, float to, float from2, float to2, float v) {
  if (from2 == to2) return from;
  return from + (to - from) * (v - from2) / (to2 - from2);
}

float MathExtensions::Hermite(float start, float end, float v) {
  return Mathf::Lerp(start, end, v * v * (3.f - 2.f * v));
}

float MathExtensions::Sinerp(float start, float end, float v) {
  return Mathf::Lerp(start, end, std::sin(v * PI * 0.5f));
}

float MathExtensions::Coserp(float start, float end, float v) {
  return Mathf::Lerp(start, end, 1.f - std::cos(v * PI * 0.5f));
}

float MathExtensions::Berp(float start, float end, float v) {
  // Clamped before pow: past 1 the base 1 - v would be negative and its fractional power NaN. The
  // weight is already about 1.05 at v = 0.5 and exactly 1 at v = 1.
  v = Mathf::Clamp01(v);
  v = (std::sin(v * PI * (0.2f + 2.5f * v * v * v)) * std::pow(1.f - v, 2.2f) + v) *
      (1.f + 1.2f * (1.f - v));
  return start + (end - start) * v;
}

float MathExtensions::Bounce(float x) {
  return std::fabs(std::sin(6.28f * (x + 1.f) * (x + 1.f)) * (1.f - x));
}

bool MathExtensions::Approx(float val, float about, float range) {
  // Strictly below, so a range of 0 rejects even equal values.
  return std::fabs(val - about) < range;
}

float MathExtensions::Clerp(float start, float end, float v) {
  const float d = end - start;
  // Beyond half a turn, one full turn is taken off the way: 10 to 350 runs back through 0 instead
  // of up through 180.
  if (d < -180.f) return start + (360.f - start + end) * v;
  if (d > 180.f) return start - (360.f - end + start) * v;
  return start + d * v;
}

float MathExtensions::GaussFalloff(float distance, float inRadius) {
  float ratio;
  if (inRadius > 0.f)
    ratio = distance / inRadius;
  else if (distance <= 0.f)
    ratio = 0.f;
  else
    return 0.f;
  if (ratio < 0.f) ratio = 0.f;  // a negative distance counts as the centre
  // The ratio must not be negative here, or the power 2.5 would be NaN. The result is about 0.94
  // at the centre and 0.003 at the radius.
  return Mathf::Clamp01(std::pow(360.f, -std::pow(ratio, 2.5f) - 0.01f));
}

std::string MathExtensions::ConvertSeconds(int time) {
  std::string out;
  if (time >= 60) {
    const int minutes = time / 60;
    out += std::to_string(minutes) + " minute";
    if (minutes > 1) out += "s";
    // With no seconds to follow, as for 120, this space is left over and the loop at the end
    // strips it.
    out += " ";
  }
  const int seconds = time >= 0 ? time % 60 : 0;
  if (seconds > 0) {
    out += std::to_string(seconds) + " second";
    if (seconds > 1) out += "s";
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool MathExtensions::Approximately(float a, float b) { return Mathf::Approximately(a, b); }

bool MathExtensions::Approximately(float x, float other, float delta) {
  return std::fabs(x - other) < delta;
}

}  // namespace aegis
