// Text: UTF-8 decoding, wrapping of Latin and Cyrillic inside the box, alignment, truncation
// and best fit, and glyphs that exist for every letter the game writes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "UiTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace aegis {
namespace {

using ui_detail::DecodeUtf8;

// Malformed input never fails: each bad piece becomes U+FFFD and decoding goes on, as the z after
// the stray byte shows.
TEST(UiUtf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  // The four-byte row works out as 0x1F << 12, plus 0x1B << 6, plus 0x21, which is 0x1F6E1. In the
  // overlong and surrogate rows every byte is replaced on its own, so two bytes give two marks and
  // three give three.
  const Case cases[] = {
      {"Aegis 42", U"Aegis 42"},
      {"Щит", U"Щит"},
      {"ёЁ—€", U"ёЁ—€"},
      {"\xF0\x9F\x9B\xA1", U"\U0001F6E1"},
      {"a\xFFz", U"a\uFFFDz"},                  // not a lead byte
      {"\xD0", U"\uFFFD"},                      // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

class UiText : public ::testing::Test {
 protected:
  testing::UiWorld ui{1080, 1920};
  // The size is the box the text is laid out in. At 1080 × 1920 the canvas scale is 1, so canvas
  // units and pixels are the same and tests can compare them directly.
  Text* Label(const std::string& s, Vector2 size, int fontSize = 40) {
    RectTransform* rt = ui.Box("Label", {0, 0}, size);
    Text* t = ui.Add<Text>(rt);
    t->text = s;
    t->fontSize = fontSize;
    return t;
  }
  ui_detail::FontFace& Face() {
    ui_detail::FontFace* f = Font::Default()->Face(FontStyle::Normal);
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // Right edge of each line, pixels.
  std::vector<float> LineEnds(const ui_detail::TextLayoutResult& r, int px) {
    // A line without glyphs keeps the value 0.
    std::vector<float> ends(static_cast<std::size_t>(r.lineCount), 0.f);
    // A glyph ends at its pen position plus its advance: a pen at 380 with an advance of 20 ends
    // at 400. The px argument must be the size the layout used, or the advances will not match.
    for (const auto& g : r.glyphs)
      ends[static_cast<std::size_t>(g.line)] = std::max(ends[static_cast<std::size_t>(g.line)],
                                                        g.pen.x + Face().Advance(g.codepoint, px));
    return ends;
  }
};

// A font file that cannot be used is one error line naming it; the other face stands in, and
// with neither there is no face (and no crash).
TEST(UiFontFile, TruncatedFaceFallsBackToTheOther) {
  // Only fonts are loaded here, so a plain world without a canvas is enough.
  testing::TestWorld world;
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "aegis-font-XXXXXX").string();
  // mkdtemp writes the real name over the six X characters in place, so the pattern must be a
  // mutable string and the directory is read from it only afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path fonts = fs::path(AEGIS_SOURCE_DIR) / "assets/Fonts";
  fs::copy_file(fonts / "DejaVuSans-Bold.ttf", dir / "bold.ttf");
  {
    std::ifstream in(fonts / "DejaVuSans.ttf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the first 60 % of the bytes, so the file exists and starts like a font but ends too
    // early. The temporary stream closes at the end of the statement, so the file is complete on
    // disk before it is loaded.
    std::ofstream(dir / "cut.ttf", std::ios::binary) << bytes.substr(0, bytes.size() * 6 / 10);
  }
  // The font file names below are relative and now resolve inside the temporary directory.
  Resources::SetRoot(dir);
  Font font;
  font.SetName("Game");
  font.file = "cut.ttf";
  font.boldFile = "bold.ttf";
  {
    Log::Capture log;
    ui_detail::FontFace* face = font.Face(FontStyle::Normal);
    ASSERT_NE(face, nullptr);
    // The same pointer for both styles shows that the bold face stands in for the broken one,
    // rather than a second copy being made.
    EXPECT_EQ(face, font.Face(FontStyle::Bold));
    EXPECT_GT(face->Advance(U'Щ', 40), 0.f);
    // Two requests were made by now, yet the broken file is reported once.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir / "cut.ttf").string()));
  }
  Font none;
  none.file = "cut.ttf";
  none.boldFile = "missing.ttf";
  {
    Log::Capture log;
    EXPECT_EQ(none.Face(FontStyle::Bold), nullptr);
    // One line for each file that failed: the cut one and the one that does not exist.
    EXPECT_EQ(log.lines().size(), 2u);
  }
  // The root is shared by the whole process, so it is moved off the temporary directory before
  // that is deleted and before other tests run.
  Resources::SetRoot({});
  fs::remove_all(dir);
}

TEST_F(UiText, LatinAndCyrillicWrapInsideTheWidth) {
  const std::string s =
      "Shield the civilians: bullets turn around. Щит отражает пули, и мирные жители целы.";
  // The box is far taller than the text needs, so only the width limits the layout.
  Text* t = Label(s, {400, 1000});
  const auto& layout = t->GetLayout();
  EXPECT_GE(layout.lineCount, 4);
  EXPECT_FALSE(layout.truncated);
  EXPECT_FALSE(layout.overflowsWidth);
  for (float end : LineEnds(layout, 40)) EXPECT_LE(end, 400.f + 0.01f);
  // Every letter is placed once and in order, lines top to bottom.
  std::u32string placed;
  // Starts above any real pen position. Heights are compared only where the line index changes; y
  // points up, so a later line must have a smaller y.
  float lastY = 1e9f;
  int lastLine = 0;
  for (const auto& g : layout.glyphs) {
    placed.push_back(g.codepoint);
    if (g.line != lastLine) {
      EXPECT_LT(g.pen.y, lastY);
      lastLine = g.line;
    }
    lastY = g.pen.y;
  }
  // The layout emits no glyphs for spaces, so they are dropped from the source before comparing.
  std::u32string letters;
  for (char32_t c : DecodeUtf8(s))
    if (c != U' ') letters.push_back(c);
  EXPECT_EQ(placed, letters);
  // Breaks fall between words: a space separates the last letter of a line from the next.
  const std::u32string src = DecodeUtf8(s);
  std::vector<std::size_t> at;  // source index of each letter
  for (std::size_t i = 0; i < src.size(); ++i)
    if (src[i] != U' ') at.push_back(i);
  for (std::size_t i = 1; i < layout.glyphs.size(); ++i) {
    if (layout.glyphs[i].line != layout.glyphs[i - 1].line) {
      // Glyph i is the i-th letter of the source, so at[i] is its position there. The t of "the"
      // is letter 6 at index 7, and index 6 is the space before it.
      EXPECT_EQ(src[at[i] - 1], U' ') << "line " << layout.glyphs[i].line;
    }
  }
}

TEST_F(UiText, WordWiderThanTheBoxBreaksBetweenLetters) {
  Text* t = Label("Противопульный", {150, 500});
  const auto& layout = t->GetLayout();
  EXPECT_GE(layout.lineCount, 2);
  for (float end : LineEnds(layout, 40)) EXPECT_LE(end, 150.f + 0.01f);
  // One glyph for each of the 14 letters: breaking inside a word loses none and adds no hyphen.
  EXPECT_EQ(layout.glyphs.size(), 14u);
}

// Pen positions are measured from the box's bottom-left corner with y up, so the space above the
// block is 300 minus its top.
TEST_F(UiText, AlignmentPlacesTheBlock) {
  struct Case {
    TextAnchor anchor;
    float left;  // of the line, as a share of the free width
    float top;   // of the block, as a share of the free height
  };
  const Case cases[] = {{TextAnchor::UpperLeft, 0.f, 0.f},
                        {TextAnchor::MiddleCenter, .5f, .5f},
                        {TextAnchor::LowerRight, 1.f, 1.f},
                        {TextAnchor::UpperRight, 1.f, 0.f},
                        {TextAnchor::LowerLeft, 0.f, 1.f}};
  ui_detail::FontFace& face = Face();
  for (const Case& c : cases) {
    Text* t = Label("Щит", {600, 300});
    t->alignment = c.anchor;
    const auto& layout = t->GetLayout();
    ASSERT_EQ(layout.lineCount, 1);
    // If the line were 80 wide, the free width would be 520, and a centred line would start at
    // 260.
    const float freeW = 600.f - layout.width, freeH = 300.f - layout.height;
    EXPECT_NEAR(layout.glyphs.front().pen.x, freeW * c.left, 0.01f);
    // The pen sits on the baseline; adding the ascent gives the top of the line.
    const float top = layout.glyphs.front().pen.y + face.ascent(40);
    EXPECT_NEAR(300.f - top, freeH * c.top, 0.01f);
    // Removes this pass's label at once, so the labels do not pile up in the same place.
    Object::DestroyImmediate(t->gameObject);
  }
}

TEST_F(UiText, TruncatesLinesThatDoNotFitAndBestFitShrinks) {
  const std::string s = "one two three four five six seven eight nine ten eleven twelve";
  Text* t = Label(s, {300, 100}, 40);
  EXPECT_TRUE(t->GetLayout().truncated);
  EXPECT_LE(t->GetLayout().height, 100.f + 0.5f);
  // The same component is changed between calls without a frame in between, so GetLayout has to
  // notice field changes by itself.
  t->verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_FALSE(t->GetLayout().truncated);
  EXPECT_GT(t->GetLayout().height, 100.f);
  t->verticalOverflow = VerticalWrapMode::Truncate;
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 8;
  t->resizeTextMaxSize = 40;
  const auto& fit = t->GetLayout();
  EXPECT_FALSE(fit.truncated);
  // The used size is read after GetLayout, since it is a result of fitting.
  EXPECT_LT(t->usedFontSize(), 40);
  EXPECT_GE(t->usedFontSize(), 8);
  // One size up no longer fits.
  t->resizeTextMinSize = t->resizeTextMaxSize = t->usedFontSize() + 1;
  // With equal limits there is a single size to try: if 20 was chosen, only 21 is allowed now. Its
  // failure shows that the fit picked the largest whole size, not just one that fits.
  EXPECT_TRUE(t->GetLayout().truncated);
}

TEST_F(UiText, GlyphsExistAndRasteriseForTheGameAlphabet) {
  ui_detail::FontFace& face = Face();
  for (char32_t c : DecodeUtf8("AZaz09%ЁЖЩЯабвёжщя—")) {
    const ui_detail::Glyph g = face.GetGlyph(c, 48);
    EXPECT_NE(g.page, nullptr) << static_cast<unsigned>(c);
    EXPECT_GT(g.width, 0);
    EXPECT_GT(g.advance, 0.f);
  }
  ui_detail::FontFace* bold = Font::Default()->Face(FontStyle::Bold);
  ASSERT_NE(bold, nullptr);
  // Two separate faces here, unlike the fallback case where one stands in for the other.
  EXPECT_NE(bold, &face);
  EXPECT_GT(bold->Advance(U'Ж', 48), 0.f);
}

TEST_F(UiText, MeshSnapsGlyphsToWholePixels) {
  Text* t = Label("Щит 42", {400, 100});
  RectTransform* rt = t->GetComponent<RectTransform>();
  rt->anchoredPosition = {0.3f, 0.7f};
  UiPopulateContext ctx;
  ctx.pixelScale = 0.5f;
  // Scales by half, then shifts by a fractional offset: a local x of 10 lands at 545.3. Corners
  // placed on whole canvas units would therefore miss the pixel grid unless the mesh corrects for
  // it.
  ctx.toPixels = Affine2D::Translate({540.3f, 960.7f}) * Affine2D::Scale({0.5f, 0.5f});
  UiMesh mesh;
  t->OnPopulateMesh(mesh, rt->rect(), ctx);
  // Five visible characters with four corners each; the space adds none.
  ASSERT_EQ(mesh.vertices.size(), 5u * 4u);
  for (const UiMeshVertex& v : mesh.vertices) {
    const Vector2 px = ctx.toPixels.Apply(v.position);
    EXPECT_NEAR(px.x, std::round(px.x), 1e-3f);
    EXPECT_NEAR(px.y, std::round(px.y), 1e-3f);
  }
}

}  // namespace
}  // namespace aegis
