// Line breaking and placement of text in a box, in pixels: greedy word wrap (long words break
// between letters), explicit line breaks, line spacing, nine alignments and vertical
// truncation. Pure functions over a FontFace's metrics; nothing is rasterised here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiTypes.h"

namespace aegis::ui_detail {

class FontFace;

// UTF-8 to code points; malformed sequences become U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);

struct TextLayoutSettings {
  int pixelSize = 16;  // em size
  float lineSpacing = 1.f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = true;             // drop lines that do not fit the box's height
  float width = 0.f, height = 0.f;  // box, pixels
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  Vector2 pen;  // baseline origin, pixels from the box's bottom-left corner
  int line = 0;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;  // spaces and line breaks left out
  int lineCount = 0;                // lines kept
  float width = 0.f;                // widest kept line, pixels
  float height = 0.f;               // kept lines from the first ascent to the last descent
  bool truncated = false;           // lines were dropped
  bool overflowsWidth = false;      // a line is wider than the box (no wrap, or one glyph)
};

void LayoutText(const FontFace& face, std::u32string_view text, const TextLayoutSettings& s,
                TextLayoutResult& out);

}  // namespace aegis::ui_detail
