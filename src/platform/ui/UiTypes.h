// Small enums and value types of the UI toolkit, and the local-space mesh graphics fill.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace aegis {

class Texture2D;

// A texture named by a resource path: loaded on first use and again when the path changes.
class TextureByPath {
 public:
  Texture2D* Get(const std::string& path) const;

 private:
  mutable std::string _path;
  mutable Ref<Texture2D> _texture;
};

// ---- canvas ----
// Screen-space camera canvases draw as overlays.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
BOOST_DESCRIBE_ENUM(CanvasRenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
BOOST_DESCRIBE_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)

// ---- images ----
// Tiled draws as Simple.
enum class ImageType { Simple, Sliced, Tiled, Filled };
BOOST_DESCRIBE_ENUM(ImageType, Simple, Sliced, Tiled, Filled)
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
BOOST_DESCRIBE_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)
// fillOrigin values per method (an int field, as the meaning depends on the method).
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };
enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
enum class Origin180 { Bottom, Left, Top, Right };
enum class Origin360 { Bottom, Right, Top, Left };

// ---- text ----
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
BOOST_DESCRIBE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                    MiddleRight, LowerLeft, LowerCenter, LowerRight)
enum class FontStyle { Normal, Bold };
BOOST_DESCRIBE_ENUM(FontStyle, Normal, Bold)
enum class HorizontalWrapMode { Wrap, Overflow };
BOOST_DESCRIBE_ENUM(HorizontalWrapMode, Wrap, Overflow)
enum class VerticalWrapMode { Truncate, Overflow };
BOOST_DESCRIBE_ENUM(VerticalWrapMode, Truncate, Overflow)

// ---- controls ----
enum class SelectableTransition { None, ColorTint };
BOOST_DESCRIBE_ENUM(SelectableTransition, None, ColorTint)
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
BOOST_DESCRIBE_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
enum class JoystickType { Fixed, Floating };
BOOST_DESCRIBE_ENUM(JoystickType, Fixed, Floating)
enum class AxisOptions { Both, Horizontal, Vertical };
BOOST_DESCRIBE_ENUM(AxisOptions, Both, Horizontal, Vertical)

// Tints of a control by state, multiplied with its target graphic's colour.
struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;  // 1..5
  float fadeDuration = 0.1f;    // seconds of real time
};
BOOST_DESCRIBE_STRUCT(ColorBlock, (),
                      (normalColor, highlightedColor, pressedColor, disabledColor, colorMultiplier,
                       fadeDuration))

// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2D {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

  constexpr Vector2 Apply(const Vector2& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
  }
  constexpr Vector2 ApplyVector(const Vector2& v) const {
    return {a * v.x + c * v.y, b * v.x + d * v.y};
  }
  // (this * o) applies o first.
  constexpr Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr float determinant() const { return a * d - b * c; }
  Affine2D Inverse() const {
    const float det = determinant();
    if (std::abs(det) < 1e-20f) return {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    const float i = 1.f / det;
    return {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
  }
  // Pixels per local unit, as an average of both axes.
  float scale() const { return std::sqrt(std::abs(determinant())); }
  constexpr bool axisAligned() const { return b == 0.f && c == 0.f; }

  static Affine2D Translate(const Vector2& t) { return {1.f, 0.f, 0.f, 1.f, t.x, t.y}; }
  static Affine2D Scale(const Vector2& s) { return {s.x, 0.f, 0.f, s.y, 0.f, 0.f}; }
  // Translate, then rotate by `degrees` (counter-clockwise), then scale (applied first).
  static Affine2D TRS(const Vector2& t, float degrees, const Vector2& s);
};

// What a graphic draws, in the local space of its rectangle (canvas units, pivot at 0).
struct UiMeshVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

struct UiMesh {
  // A run of indices drawn with one texture; nullptr means plain colour.
  struct Section {
    const Texture2D* texture = nullptr;
    bool glyphAtlas = false;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };
  std::vector<UiMeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Section> sections;

  void Clear() {
    vertices.clear();
    indices.clear();
    sections.clear();
  }
  // Starts a new section when the texture differs from the current one.
  void SetTexture(const Texture2D* texture, bool glyphAtlas = false);
  std::uint32_t AddVertex(const Vector2& p, const Vector2& uv, const Color& c) {
    vertices.push_back({p, uv, c});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2);
  // Corners in order bottom-left, top-left, top-right, bottom-right.
  void AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
               const Color& c);
};

}  // namespace aegis
