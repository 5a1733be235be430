/*
 * Evaluates colour gradients by blending between the two keys nearest a time, with colour and
 * alpha handled as separate tracks.
 */
#include "platform/render/RenderTypes.h"

#include <algorithm>

namespace aegis {

namespace {

// Linear blend over keys given as (time, value); keys may come in any order.
template <class Key, class Get>
auto EvaluateKeys(const std::vector<Key>& keys, float t, Get get) {
  using V = decltype(get(keys.front()));
  const Key* lo = nullptr;
  const Key* hi = nullptr;
  // One pass finds the latest key at or before t and the earliest at or after it, so no sorting is
  // needed. The key list must not be empty.
  for (const Key& k : keys) {
    if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
    if (k.time >= t && (!hi || k.time <= hi->time)) hi = &k;
  }
  if (!lo) return V(get(*hi));
  if (!hi) return V(get(*lo));
  // A key exactly at t is both neighbours; returning here avoids dividing by zero.
  if (hi->time <= lo->time) return V(get(*lo));
  // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25.
  const float f = (t - lo->time) / (hi->time - lo->time);
  return V(get(*lo) + (get(*hi) - get(*lo)) * f);
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  t = Mathf::Clamp01(t);
  Color c = Color::white;
  if (!colorKeys.empty()) {
    const Vector3 rgb = EvaluateKeys(colorKeys, t, [](const GradientColorKey& k) {
      return Vector3(k.color.r, k.color.g, k.color.b);
    });
    c = Color(rgb.x, rgb.y, rgb.z, 1.f);
  }
  if (!alphaKeys.empty())
    c.a = EvaluateKeys(alphaKeys, t, [](const GradientAlphaKey& k) { return k.alpha; });
  return c;
}

Gradient Gradient::Between(const Color& a, const Color& b) {
  Gradient g;
  g.colorKeys = {{a, 0.f}, {b, 1.f}};
  g.alphaKeys = {{a.a, 0.f}, {b.a, 1.f}};
  return g;
}

}  // namespace aegis
