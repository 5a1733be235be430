// A text label: UTF-8 text in one font, size and colour, laid out in its rectangle.
// Font sizes are em sizes in canvas units; glyphs are rasterised at the size they take on the
// screen and placed on whole pixels, so labels stay sharp at every window size.
#pragma once

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace aegis {

class Text : public Graphic {
 public:
  std::string text;  // UTF-8; "\n" breaks lines
  Ref<Font> font;    // none: Font::Default()
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 40;
  float lineSpacing = 1.f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Shrinks (or grows) the size within [min, max] to the largest that fits the rectangle.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  void SetText(std::string value) { text = std::move(value); }

  // What the text needs at fontSize on one line per paragraph, canvas units.
  float preferredWidth() const;
  float preferredHeight() const;

  // The layout for the current rectangle at `pixelScale` pixels per unit (positions in
  // pixels); cached until something it depends on changes.
  const ui_detail::TextLayoutResult& GetLayout(float pixelScale = 1.f) const;
  // The font size the last layout used (best fit may have changed it), canvas units.
  int usedFontSize() const { return _usedFontSize; }

  void OnPopulateMesh(UiMesh& mesh, const Rect& rect, const UiPopulateContext& ctx) override;

  BOOST_DESCRIBE_CLASS(Text, (Graphic),
                       (text, font, fontStyle, fontSize, lineSpacing, alignment, horizontalOverflow,
                        verticalOverflow, resizeTextForBestFit, resizeTextMinSize,
                        resizeTextMaxSize, SetText),
                       (), ())

 private:
  ui_detail::FontFace* Face() const;
  ui_detail::TextLayoutResult UnwrappedLayout() const;
  const ui_detail::TextLayoutResult& LayoutFor(const Rect& rect, float pixelScale) const;

  struct Key {
    std::string text;
    const ui_detail::FontFace* face = nullptr;
    int fontSize = 0, minSize = 0, maxSize = 0;
    float lineSpacing = 0.f, width = 0.f, height = 0.f, pixelScale = 0.f;
    TextAnchor alignment{};
    bool wrap = false, truncate = false, bestFit = false;
    bool operator==(const Key&) const = default;
  };
  mutable Key _key;
  mutable bool _haveLayout = false;
  mutable ui_detail::TextLayoutResult _layout;
  mutable int _usedFontSize = 0;
  mutable int _usedPixelSize = 0;
};

}  // namespace aegis
