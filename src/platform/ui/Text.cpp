/*
 * Turns a label's string into textured quads in two stages: a cached layout in pixels, then a mesh
 * in canvas units. GetLayout and OnPopulateMesh both go through LayoutFor, which lays the text out
 * again when one of its inputs differs from the stored key and also records the font and pixel
 * sizes it ended with. OnPopulateMesh reads that recorded pixel size, so it has to call LayoutFor
 * first. The preferred sizes take a separate, uncached path that ignores the rectangle.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Text);

ui_detail::FontFace* Text::Face() const {
  const Font* f = font.get();
  if (!f) f = Font::Default();
  return f->Face(fontStyle);
}

// The returned reference is to the member cache, so a later call with other inputs overwrites what
// it shows.
const ui_detail::TextLayoutResult& Text::LayoutFor(const Rect& rect, float pixelScale) const {
  ui_detail::FontFace* face = Face();
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  const bool truncate = verticalOverflow == VerticalWrapMode::Truncate;
  const Key& k = _key;
  // Compared field by field: building a key would copy the text every frame.
  if (_haveLayout && k.text == text && k.face == face && k.fontSize == fontSize &&
      k.minSize == resizeTextMinSize && k.maxSize == resizeTextMaxSize &&
      k.lineSpacing == lineSpacing && k.width == rect.width && k.height == rect.height &&
      k.pixelScale == pixelScale && k.alignment == alignment && k.wrap == wrap &&
      k.truncate == truncate && k.bestFit == resizeTextForBestFit)
    return _layout;
  // The key is stored before the early return below, so the empty result for a missing face or a
  // zero scale is cached like any other.
  _key = Key{text,
             face,
             fontSize,
             resizeTextMinSize,
             resizeTextMaxSize,
             lineSpacing,
             rect.width,
             rect.height,
             pixelScale,
             alignment,
             wrap,
             truncate,
             resizeTextForBestFit};
  _haveLayout = true;
  _layout = {};
  _usedFontSize = fontSize;
  _usedPixelSize = 0;
  if (!face || pixelScale <= 0.f) return _layout;

  const std::u32string cps = ui_detail::DecodeUtf8(text);
  ui_detail::TextLayoutSettings s;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.wrap = wrap;
  s.truncate = truncate;
  s.width = rect.width * pixelScale;
  s.height = rect.height * pixelScale;
  // Lays out at one candidate size and tells whether it fits, with half a pixel of tolerance in
  // height. Size 40 at a scale of 1.5 is laid out at 60 pixels.
  auto run = [&](int size) {
    s.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * pixelScale)));
    ui_detail::LayoutText(*face, cps, s, _layout);
    return !_layout.truncated && !_layout.overflowsWidth && _layout.height <= s.height + 0.5f;
  };
  int size = fontSize;
  if (resizeTextForBestFit) {
    // The largest size in [min, max] that fits; the smallest when none does.
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    // A minimum above the maximum collapses to the maximum: 40 and 10 give lo = 10 and hi = 10.
    int hi = std::max(lo, resizeTextMaxSize);
    size = lo;
    // Binary search, which relies on smaller sizes fitting whenever a larger one does. From 10 to
    // 40 it tries 25; if that fits it goes on with 26 to 40 and tries 33.
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      if (run(mid)) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  // The last size probed need not be the one chosen, so the layout is made once more at the chosen
  // size.
  run(size);
  _usedFontSize = size;
  _usedPixelSize = s.pixelSize;
  return _layout;
}

const ui_detail::TextLayoutResult& Text::GetLayout(float pixelScale) const {
  const auto* rt = gameObject->GetComponent<RectTransform>();
  return LayoutFor(rt ? rt->rect() : Rect::zero, pixelScale);
}

// The label's extent on one unwrapped line set (what layout groups and best fit ask for).
ui_detail::TextLayoutResult Text::UnwrappedLayout() const {
  ui_detail::TextLayoutResult r;
  ui_detail::FontFace* face = Face();
  if (!face) return r;
  ui_detail::TextLayoutSettings s;
  // One pixel per unit, so the measured pixels are canvas units.
  s.pixelSize = std::max(1, fontSize);
  s.lineSpacing = lineSpacing;
  s.wrap = false;
  s.truncate = false;
  ui_detail::LayoutText(*face, ui_detail::DecodeUtf8(text), s, r);
  return r;
}

float Text::preferredWidth() const { return UnwrappedLayout().width; }

float Text::preferredHeight() const { return UnwrappedLayout().height; }

void Text::OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext& ctx) {
  const ui_detail::TextLayoutResult& layout = LayoutFor(rect, ctx.pixelScale);
  ui_detail::FontFace* face = Face();
  // The pixel size stays 0 when no layout could be made.
  if (!face || layout.glyphs.empty() || _usedPixelSize <= 0) return;
  const int raster = std::min(_usedPixelSize, ui_detail::FontFace::kMaxPixelSize);
  // Sizes past the largest bitmap draw that bitmap enlarged.
  const float grow = static_cast<float>(_usedPixelSize) / static_cast<float>(raster);
  const float inv = 1.f / ctx.pixelScale;
  const Vector2 origin = rect.min();
  // An enlarged bitmap is not snapped, since its pixels no longer match the screen's.
  const bool snap = ctx.pixelAligned && raster == _usedPixelSize;
  const Vector2 o = ctx.toPixels.Apply(origin);
  for (const ui_detail::PlacedGlyph& pg : layout.glyphs) {
    const ui_detail::Glyph g = face->GetGlyph(pg.codepoint, raster);  // a copy: the cache grows
    if (!g.page) continue;
    Vector2 pen = pg.pen;
    // Rounds the absolute screen position, then takes the origin off again: origin 10.3 and pen
    // 5.4 make 15.7, rounded to 16, so the pen becomes 5.7.
    if (snap) pen = {std::round(o.x + pen.x) - o.x, std::round(o.y + pen.y) - o.y};
    const Vector2 lo = pen + Vector2(static_cast<float>(g.x0), static_cast<float>(g.y0)) * grow;
    const Vector2 hi =
        lo + Vector2(static_cast<float>(g.width), static_cast<float>(g.height)) * grow;
    mesh.SetTexture(g.page, true);
    mesh.AddQuad(origin + lo * inv, origin + hi * inv, g.uvMin, g.uvMax, color);
  }
}

}  // namespace aegis
