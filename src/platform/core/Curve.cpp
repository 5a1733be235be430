/*
 * Samples a curve by a binary search for the keys around a time, then blends their values and
 * slopes. The search relies on ascending key times, an order AddKey preserves. The factories
 * choose slopes that turn the same blend into a straight or flat line.
 */
#include "platform/core/Curve.h"

#include <algorithm>

namespace aegis {

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 0.f;
  if (!(t > keys.front().time)) return keys.front().value;  // NaN lands here too
  if (t >= keys.back().time) return keys.back().value;
  // The early returns leave t between the first and last key, so hi is neither begin nor end.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& a = *(hi - 1);
  const Keyframe& b = *hi;
  const float dt = b.time - a.time;
  if (dt <= 0.f) return b.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  const float h10 = s3 - 2.f * s2 + s;
  const float h01 = -2.f * s3 + 3.f * s2;
  const float h11 = s3 - s2;
  // Slopes are per second, so dt scales them to the segment. At s = 0.5 the weights are 0.5,
  // 0.125, 0.5 and -0.125.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int Curve::AddKey(const Keyframe& key) {
  auto it = std::upper_bound(keys.begin(), keys.end(), key.time,
                             [](float x, const Keyframe& k) { return x < k.time; });
  const auto index = it - keys.begin();  // before the insert, which may reallocate
  keys.insert(it, key);
  return static_cast<int>(index);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return Curve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

Curve Curve::Constant(float t0, float t1, float value) {
  return Curve{{t0, value, 0.f, 0.f}, {t1, value, 0.f, 0.f}};
}

}  // namespace aegis
