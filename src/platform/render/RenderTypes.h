// Small enums and value records shared by the render components.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace aegis {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };
BOOST_DESCRIBE_ENUM(PrimitiveType, Sphere, Capsule, Cylinder, Cube, Plane, Quad)

// Skybox draws as the solid background colour (there is no sky).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
BOOST_DESCRIBE_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

enum class LightType { Spot, Directional, Point };
BOOST_DESCRIBE_ENUM(LightType, Spot, Directional, Point)

// Hard and Soft both filter (3x3 PCF); Soft uses a wider kernel.
enum class LightShadows { None, Hard, Soft };
BOOST_DESCRIBE_ENUM(LightShadows, None, Hard, Soft)

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
BOOST_DESCRIBE_ENUM(FogMode, Linear, Exponential, ExponentialSquared)

struct GradientColorKey {
  Color color = Color::white;
  float time = 0.f;  // 0..1
};
BOOST_DESCRIBE_STRUCT(GradientColorKey, (), (color, time))

struct GradientAlphaKey {
  float alpha = 1.f;
  float time = 0.f;  // 0..1
};
BOOST_DESCRIBE_STRUCT(GradientAlphaKey, (), (alpha, time))

// Colour and alpha keys blended linearly; keys need not be sorted. No keys means white / opaque.
struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;

  Color Evaluate(float t) const;
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
  }
  // Two-key gradient from `a` to `b`, alpha included.
  static Gradient Between(const Color& a, const Color& b);
};
BOOST_DESCRIBE_STRUCT(Gradient, (), (colorKeys, alphaKeys))

// A value picked uniformly in [min, max] for each particle; a single number sets both.
struct FloatRange {
  float min = 0.f;
  float max = 0.f;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a plain number
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Lerp(float t) const { return min + (max - min) * t; }
};
BOOST_DESCRIBE_STRUCT(FloatRange, (), (min, max))

// Integer screen size in pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
};

}  // namespace aegis
