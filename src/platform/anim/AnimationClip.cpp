/*
 * Evaluates keyframe tracks at a given time and works out how long a clip plays. Vector and float
 * keys share one linear template, while a float track whose curve has keys is evaluated by the
 * curve instead.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/core/Reflection.h"

namespace aegis {

AEGIS_REGISTER_CLASS(AnimationClip);

namespace {

template <class K, class V>
V SampleLinear(const std::vector<K>& keys, float t, V empty) {
  if (keys.empty()) return empty;
  // Negated so that a NaN time also ends here, on the first key, instead of reaching the search.
  if (!(t > keys.front().time)) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Both ends are ruled out above, so hi is a real key with another before it. With keys 0 → 0 and
  // 0.5 → 90, t = 0.25 gives s = 0.5 and the result 45.
  auto hi =
      std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
  const K& a = *(hi - 1);
  const K& b = *hi;
  const float span = b.time - a.time;
  const float s = span > 0.f ? (t - a.time) / span : 1.f;
  return a.value + (b.value - a.value) * s;
}

template <class K>
float LastTime(const std::vector<K>& keys) {
  return keys.empty() ? 0.f : keys.back().time;
}

}  // namespace

Vector3 AnimationClip::Sample(const std::vector<Vector3Key>& keys, float time) {
  return SampleLinear(keys, time, Vector3{});
}

float AnimationClip::Sample(const std::vector<FloatKey>& keys, float time) {
  return SampleLinear(keys, time, 0.f);
}

float AnimationClip::Sample(const FloatTrack& track, float time) {
  return track.curve.keys.empty() ? Sample(track.keys, time) : track.curve.Evaluate(time);
}

float AnimationClip::Length() const {
  if (length > 0.f) return length;
  // OnLoaded calls this while the cache is still -1, so the scan below runs then and its result is
  // reused. A clip made in code is scanned on each call.
  if (_loadedLength >= 0.f) return _loadedLength;
  float end = 0.f;
  for (const TransformTrack& t : transforms)
    end = std::max({end, LastTime(t.position), LastTime(t.rotation), LastTime(t.scale)});
  for (const FloatTrack& f : floats) {
    end = std::max(end, LastTime(f.keys));
    if (!f.curve.keys.empty()) end = std::max(end, f.curve.keys.back().time);
  }
  for (const AnimationEvent& e : events) end = std::max(end, e.time);
  return end;
}

}  // namespace aegis
