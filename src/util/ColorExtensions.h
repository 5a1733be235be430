// Colour models and colour helpers. Hue in degrees for HSV, every HSL value in [0, 1].
#pragma once

#include "platform/core/Color.h"

namespace aegis {

struct HSV {
  HSV() = default;
  HSV(float hue, float saturation, float value) {
    SetHue(hue);
    SetSaturation(saturation);
    SetValue(value);
  }
  float Hue() const { return _hue; }
  float Saturation() const { return _saturation; }
  float Value() const { return _value; }
  void SetHue(float h) { _hue = Mathf::Clamp(h, 0.f, 360.f); }
  void SetSaturation(float s) { _saturation = Mathf::Clamp01(s); }
  void SetValue(float v) { _value = Mathf::Clamp01(v); }

  // Black (and any grey) has hue 0.
  static HSV FromColor(const Color& c);
  // Opaque.
  Color GetColor() const;

 private:
  float _hue = 0.f, _saturation = 0.f, _value = 0.f;
};

struct HSL {
  float H = 0.f, S = 0.f, L = 0.f;
  static HSL FromColor(const Color& c);
  Color ToColor() const;
};

struct ColorExtensions {
  static HSV GetHSV(const Color& c) { return HSV::FromColor(c); }
  static HSL ToHsl(const Color& c) { return HSL::FromColor(c); }
  // Channels from a random unit vector times 3, each clamped to [minClamp, 1]; `color` unused.
  static Color MakeRandomColor(const Color& color, float minClamp);
  static Color Lerp(const Color& c1, const Color& c2, float v) {
    if (v > 1.f) return c2;
    if (v < 0.f) return c1;
    return Color::LerpUnclamped(c1, c2, v);
  }
};

}  // namespace aegis
