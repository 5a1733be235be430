/*
 * Decodes UTF-8 and places its glyphs in a box. LayoutText splits the text at line feeds, lets
 * BreakParagraph turn each paragraph into index ranges, drops lines that are too low when
 * truncating, and then walks the kept ranges to position glyphs. Breaking and placing measure with
 * the same pixel size, and y grows upwards, so later lines have smaller y.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace aegis::ui_detail {

// A bad sequence costs one byte, and decoding resumes at the next: E2 82 41 gives U+FFFD twice and
// then "A".
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    }
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (c & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
      cp = cp << 6 | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

namespace {

struct Line {
  std::size_t begin, end;  // end leaves trailing spaces out
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Greedy breaking of one paragraph [from, to) into lines.
void BreakParagraph(const FontFace& face, std::u32string_view t, std::size_t from, std::size_t to,
                    const TextLayoutSettings& s, int px, std::vector<Line>& lines) {
  // The small margin keeps rounding from wrapping a word that fits exactly.
  const float maxW = s.width + 0.01f;
  std::size_t lineBegin = from, lineEnd = from;
  bool hasWord = false;
  float pen = 0.f;  // up to the current position, spaces included
  std::size_t k = from;
  while (k < to) {
    if (IsSpace(t[k]) || t[k] == U'\r') {
      // Spaces widen the pen but do not move lineEnd, so trailing ones stay out of the line. A
      // carriage return has no width.
      if (t[k] != U'\r') pen += face.Advance(t[k], px);
      ++k;
      continue;
    }
    std::size_t w = k;
    float wordW = 0.f;
    for (; w < to && !IsSpace(t[w]) && t[w] != U'\r'; ++w)
      wordW += face.Advance(t[w], px) + (w > k ? face.Kerning(t[w - 1], t[w], px) : 0.f);

    if (hasWord && s.wrap && pen + wordW > maxW) {
      // The word starts the next line; the spaces before it go.
      lines.push_back({lineBegin, lineEnd});
      lineBegin = lineEnd = k;
      hasWord = false;
      pen = 0.f;
    }
    // With letters 4 wide and a box of 10, "abcd" reaches 12 at "c", so it splits into "ab" and
    // "cd". The pen keeps the width of the last piece, and the next word may join it.
    if (!hasWord && s.wrap && pen + wordW > maxW) {
      // Wider than the box on its own: break between letters, at least one per line.
      for (std::size_t c = k; c < w; ++c) {
        const float a = face.Advance(t[c], px);
        if (pen + a > maxW && c > lineBegin) {
          lines.push_back({lineBegin, c});
          lineBegin = c;
          pen = 0.f;
        }
        pen += a;
      }
    } else {
      pen += wordW;
    }
    lineEnd = w;
    hasWord = true;
    k = w;
  }
  // An empty paragraph still yields one empty line, which keeps blank lines and a final line feed
  // at full height.
  lines.push_back({lineBegin, hasWord ? lineEnd : lineBegin});
}

}  // namespace

void LayoutText(const FontFace& face, std::u32string_view t, const TextLayoutSettings& s,
                TextLayoutResult& out) {
  out.glyphs.clear();
  out.lineCount = 0;
  out.width = out.height = 0.f;
  out.truncated = out.overflowsWidth = false;
  const int px = std::max(1, s.pixelSize);

  std::vector<Line> lines;
  // "a\n" gives two paragraphs, the second one empty; an empty text gives one.
  for (std::size_t i = 0;;) {
    const std::size_t end = std::min(t.find(U'\n', i), t.size());
    BreakParagraph(face, t, i, end, s, px, lines);
    if (end >= t.size()) break;
    i = end + 1;
  }

  const float asc = face.ascent(px), desc = face.descent(px), gap = face.lineGap(px);
  const float lineH = (asc - desc + gap) * s.lineSpacing;
  std::size_t keep = lines.size();
  if (s.truncate) {
    keep = 0;
    // With asc - desc = 20, lineH = 24 and a height of 50, the lines need 20, 44 and 68, so two
    // are kept.
    while (keep < lines.size() && asc - desc + static_cast<float>(keep) * lineH <= s.height + 0.5f)
      ++keep;
  }
  out.truncated = keep < lines.size();
  out.lineCount = static_cast<int>(keep);
  const float blockH = keep ? asc - desc + static_cast<float>(keep - 1) * lineH : 0.f;
  out.height = blockH;

  const int align = static_cast<int>(s.alignment);
  // The alignment counts along rows of three: value 5 is row 1, column 2, the middle row at the
  // right.
  const int row = align / 3, col = align % 3;
  // For a box of height 50 and a block of 44, the top is at 50, 47 or 44 for rows 0, 1 and 2.
  const float top = row == 0 ? s.height : (row == 1 ? (s.height + blockH) * 0.5f : blockH);
  const float baseline0 = top - asc;

  for (std::size_t j = 0; j < keep; ++j) {
    const Line& l = lines[j];
    const std::size_t first = out.glyphs.size();
    const float y = baseline0 - static_cast<float>(j) * lineH;
    float pen = 0.f;
    char32_t prev = 0;
    for (std::size_t c = l.begin; c < l.end; ++c) {
      const char32_t cp = t[c];
      if (cp == U'\r') continue;
      if (prev) pen += face.Kerning(prev, cp, px);
      if (!IsSpace(cp)) out.glyphs.push_back({cp, {pen, y}, static_cast<int>(j)});
      pen += face.Advance(cp, px);
      prev = cp;
    }
    const float x0 = col == 0 ? 0.f : (col == 1 ? (s.width - pen) * 0.5f : s.width - pen);
    // The line's width is known only after its glyphs are placed, so they are shifted afterwards.
    for (std::size_t g = first; g < out.glyphs.size(); ++g) out.glyphs[g].pen.x += x0;
    out.width = std::max(out.width, pen);
    if (pen > s.width + 0.5f) out.overflowsWidth = true;
  }
}

}  // namespace aegis::ui_detail
