/*
 * Converts colours from RGB to HSV or HSL and back, and makes random opaque ones. Both conversions
 * to a hue start from the largest and smallest channels. HSV hues are in degrees, HSL hues are
 * fractions of a turn. Alpha is not carried over: the way back gives 1.
 */
#include "util/ColorExtensions.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace aegis {

HSV HSV::FromColor(const Color& c) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  const float delta = mx - mn;
  float h = 0.f;
  if (delta > 0.f) {
    if (mx == c.r)
      h = 60.f * std::fmod((c.g - c.b) / delta, 6.f);
    else if (mx == c.g)
      h = 60.f * ((c.b - c.r) / delta + 2.f);
    else
      h = 60.f * ((c.r - c.g) / delta + 4.f);
    // fmod keeps the sign: (1, 0, 0.5) gives -30, which becomes 330.
    if (h < 0.f) h += 360.f;
  }
  return HSV(h, mx > 0.f ? delta / mx : 0.f, mx);
}

Color HSV::GetColor() const {
  const float c = _value * _saturation;
  const float hh = _hue / 60.f;
  const int sector = static_cast<int>(hh);  // the integer part of hue / 60
  // The middle channel: hue 90 gives hh 1.5, sector 1 and x = c / 2.
  const float x = c * (1.f - std::fabs(std::fmod(hh, 2.f) - 1.f));
  const float m = _value - c;
  float r = 0, g = 0, b = 0;
  switch (sector) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;  // 5, and 6 for a hue of exactly 360
  }
  return {r + m, g + m, b + m, 1.f};
}

HSL HSL::FromColor(const Color& c) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  HSL out;
  out.L = (mx + mn) * 0.5f;
  const float d = mx - mn;
  // A grey has no hue; returning here also avoids dividing by zero below.
  if (d <= 0.f) return out;
  out.S = out.L > 0.5f ? d / (2.f - mx - mn) : d / (mx + mn);
  float h;
  if (mx == c.r)
    h = (c.g - c.b) / d + (c.g < c.b ? 6.f : 0.f);
  else if (mx == c.g)
    h = (c.b - c.r) / d + 2.f;
  else
    h = (c.r - c.g) / d + 4.f;
  out.H = h / 6.f;
  return out;
}

namespace {
float HueToRgb(float p, float q, float t) {
  // One step is enough for H in [0, 1], as the callers shift it by a third at most.
  if (t < 0.f) t += 1.f;
  if (t > 1.f) t -= 1.f;
  if (t < 1.f / 6.f) return p + (q - p) * 6.f * t;
  if (t < 0.5f) return q;
  if (t < 2.f / 3.f) return p + (q - p) * (2.f / 3.f - t) * 6.f;
  return p;
}
}  // namespace

Color HSL::ToColor() const {
  if (S <= 0.f) return {L, L, L, 1.f};
  const float q = L < 0.5f ? L * (1.f + S) : L + S - L * S;
  const float p = 2.f * L - q;
  return {HueToRgb(p, q, H + 1.f / 3.f), HueToRgb(p, q, H), HueToRgb(p, q, H - 1.f / 3.f), 1.f};
}

Color ColorExtensions::MakeRandomColor(const Color&, float minClamp) {
  // Scaled by 3, components above a third clamp to 1 and negative ones to minClamp, when that lies
  // between 0 and 1.
  const Vector3 v = Random::onUnitSphere() * 3.f;
  return {Mathf::Clamp(v.x, minClamp, 1.f), Mathf::Clamp(v.y, minClamp, 1.f),
          Mathf::Clamp(v.z, minClamp, 1.f), 1.f};
}

}  // namespace aegis
