// RGBA colour with float channels, nominally 0..1 (values above 1 are allowed for HDR).
#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "platform/core/Mathf.h"
#include "platform/core/Vector4.h"

namespace aegis {

// Arithmetic treats alpha like the other channels, so white * 0.5 is also half transparent.
// Results are not clamped; that happens when packing, or in HSVToRGB when hdr is false.
struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  float a = 1.f;

  // Opaque black.
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  // Only declared here, because Color is still incomplete inside its own body; the definitions
  // follow the struct.
  static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
  }

  constexpr Color& operator+=(const Color& o) {
    r += o.r;
    g += o.g;
    b += o.b;
    a += o.a;
    return *this;
  }
  constexpr Color& operator-=(const Color& o) {
    r -= o.r;
    g -= o.g;
    b -= o.b;
    a -= o.a;
    return *this;
  }
  constexpr Color& operator*=(const Color& o) {
    r *= o.r;
    g *= o.g;
    b *= o.b;
    a *= o.a;
    return *this;
  }
  constexpr Color& operator*=(float s) {
    r *= s;
    g *= s;
    b *= s;
    a *= s;
    return *this;
  }
  constexpr Color& operator/=(float s) {
    r /= s;
    g /= s;
    b /= s;
    a /= s;
    return *this;
  }
  friend constexpr Color operator+(Color x, const Color& y) { return x += y; }
  friend constexpr Color operator-(Color x, const Color& y) { return x -= y; }
  // Component-wise: tinting.
  friend constexpr Color operator*(Color x, const Color& y) { return x *= y; }
  friend constexpr Color operator*(Color x, float s) { return x *= s; }
  friend constexpr Color operator*(float s, Color x) { return x *= s; }
  friend constexpr Color operator/(Color x, float s) { return x /= s; }
  // Approximate, like the vectors.
  friend constexpr bool operator==(const Color& x, const Color& y) {
    return static_cast<Vector4>(x) == static_cast<Vector4>(y);
  }

  // A t outside 0..1 extrapolates: from 0.2 to 0.6 with t = 1.5 a channel becomes 0.8.
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }

  // Alpha is left out, so an opaque dark colour still reports a low maximum.
  constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  // Packs to 0xRRGGBBAA, each channel clamped to 0..1 and rounded to 8 bits.
  std::uint32_t ToRGBA8() const {
    // The cast to unsigned comes before the shifts, so moving red up by 24 bits cannot overflow a
    // signed int. Halves round away from zero: 0.5 * 255 = 127.5 becomes 128.
    auto q = [](float v) {
      return static_cast<std::uint32_t>(std::lround(Mathf::Clamp01(v) * 255.f));
    };
    // For example, (1, 0.5, 0, 1) packs to 0xFF8000FF.
    return q(r) << 24 | q(g) << 16 | q(b) << 8 | q(a);
  }
  // Dividing by 255 rather than 256 maps 0xFF to exactly 1. Channels come back at 8-bit precision:
  // 0.5 packs to 128 and returns as about 0.502.
  static constexpr Color FromRGBA8(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xffu) / 255.f,
            static_cast<float>((rgba >> 16) & 0xffu) / 255.f,
            static_cast<float>((rgba >> 8) & 0xffu) / 255.f,
            static_cast<float>(rgba & 0xffu) / 255.f};
  }

  // Hue, saturation and value all in 0..1 (hue 0 = red, 1/3 = green, 2/3 = blue).
  static void RGBToHSV(const Color& c, float& h, float& s, float& v) {
    const float mx = c.maxColorComponent();
    const float mn = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    const float d = mx - mn;
    v = mx;
    // Black has no maximum to divide by, so its saturation is set to 0.
    s = mx > 0.f ? d / mx : 0.f;
    // Greys have no hue; returning here also avoids dividing by a zero range below.
    if (d <= 0.f) {
      h = 0.f;
      return;
    }
    float sector;
    // The hue is counted in sixths of the circle from the strongest channel: red at 0, green at 2,
    // blue at 4. Exact comparison works because mx is a copy of one channel. Magenta (1, 0, 1)
    // gives -1, so -1/6, which wraps to 5/6.
    if (mx == c.r)
      sector = (c.g - c.b) / d;
    else if (mx == c.g)
      sector = 2.f + (c.b - c.r) / d;
    else
      sector = 4.f + (c.r - c.g) / d;
    h = Mathf::Repeat(sector / 6.f, 1.f);
    // Wrapping a tiny negative hue can round up to 1, which is the same red as 0.
    if (h >= 1.f) h = 0.f;
  }
  // Alpha is 1. Unless hdr, the result is clamped to 0..1 (v above 1 brightens otherwise).
  static Color HSVToRGB(float h, float s, float v, bool hdr = true) {
    const float hh = Mathf::Repeat(h, 1.f) * 6.f;
    const float f = hh - std::floor(hh);
    // The remainder brings a hue that rounded up to 6 back to sector 0.
    const int sector = static_cast<int>(std::floor(hh)) % 6;
    // p is the weakest channel, q falls across the sector and t rises. With h = 0.25, s = 1 and v
    // = 1, hh is 1.5, so sector 1 with f = 0.5 yields (0.5, 1, 0).
    const float p = v * (1.f - s), q = v * (1.f - s * f), t = v * (1.f - s * (1.f - f));
    Color c;
    switch (sector) {
      case 0:
        c = {v, t, p};
        break;
      case 1:
        c = {q, v, p};
        break;
      case 2:
        c = {p, v, t};
        break;
      case 3:
        c = {p, q, v};
        break;
      case 4:
        c = {t, p, v};
        break;
      default:
        c = {v, p, q};
        break;
    }
    if (!hdr) c = {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b)};
    return c;
  }

  friend std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
  }
};

// Inline lets each source file that includes this header share one definition. Three-value entries
// take the default alpha of 1.
inline constexpr Color Color::white{1.f, 1.f, 1.f};
inline constexpr Color Color::black{0.f, 0.f, 0.f};
inline constexpr Color Color::red{1.f, 0.f, 0.f};
inline constexpr Color Color::green{0.f, 1.f, 0.f};
inline constexpr Color Color::blue{0.f, 0.f, 1.f};
inline constexpr Color Color::yellow{1.f, 1.f, 0.f};
inline constexpr Color Color::cyan{0.f, 1.f, 1.f};
inline constexpr Color Color::magenta{1.f, 0.f, 1.f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f};
// Alpha must be given here, since the default would make this opaque black.
inline constexpr Color Color::clear{0.f, 0.f, 0.f, 0.f};

}  // namespace aegis
