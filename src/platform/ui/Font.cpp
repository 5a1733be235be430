/*
 * Loads TrueType faces through stb_truetype, measures characters from them and rasterises glyphs
 * on demand into shared atlas pages. A Font picks and lazily loads the face for a style. Callers
 * ask that face for metrics, or for a Glyph, in which case GetGlyph obtains room from
 * GlyphAtlas::Place and writes the coverage there. The atlas generation ties the glyph caches to
 * the pages: once it moves, a face drops its cached glyphs on its next GetGlyph. A returned Glyph
 * reference can therefore die in a later GetGlyph call and should not be kept.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/assets/MediaChecks.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Font);

namespace ui_detail {

namespace {
constexpr int kWhiteBlock = 4;  // texels square, in each page's corner
constexpr int kPad = 1;         // empty texels between glyphs, so filtering never mixes two
}  // namespace

struct FontFace::Impl {
  // The stb info below keeps a raw pointer into these bytes, so they must stay unchanged for as
  // long as the face lives.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
  // Both caches are filled from const methods. They hold font data only, independent of pixel
  // size, so one entry serves every size and never goes stale.
  mutable std::unordered_map<char32_t, int> glyphIndex;
  mutable std::unordered_map<std::uint64_t, int> kerning;  // by glyph pair, font units

  // Pixels per font unit. With 2048 units to the em and px 16 this is 16/2048, so an advance of
  // 1024 units becomes 8 pixels.
  float Scale(int px) const {
    return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px));
  }
  // Characters the font lacks map to glyph 0, the TrueType missing-glyph shape, and that answer is
  // cached too.
  int Index(char32_t cp) const {
    auto it = glyphIndex.find(cp);
    if (it != glyphIndex.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // The character map may name any glyph; the metrics and outlines hold only numGlyphs.
    if (g < 0 || g >= info.numGlyphs) g = 0;
    glyphIndex.emplace(cp, g);
    return g;
  }
};

FontFace::FontFace() : _impl(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file, std::string& error) {
  std::vector<unsigned char> bytes;
  if (!media::ReadFile(file, bytes, error)) return nullptr;
  auto f = FromBytes(std::move(bytes), error);
  if (!f) error = file.string() + " " + error;
  return f;
}

std::unique_ptr<FontFace> FontFace::FromBytes(std::vector<unsigned char> bytes,
                                              std::string& error) {
  std::unique_ptr<FontFace> f(new FontFace());
  f->_impl->data = std::move(bytes);
  // Taken after the move, since the vector that was passed in no longer holds the bytes.
  const unsigned char* d = f->_impl->data.data();
  // The rasteriser trusts every offset in the file: check them all first.
  if (std::string bad = media::CheckTrueType(d, f->_impl->data.size()); !bad.empty()) {
    error = bad;
    return nullptr;
  }
  // In a font collection this selects the first font; a negative offset means there is none.
  const int offset = stbtt_GetFontOffsetForIndex(d, 0);
  if (offset < 0 || !stbtt_InitFont(&f->_impl->info, d, offset)) {
    error = "is not a TrueType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&f->_impl->info, &f->_impl->ascent, &f->_impl->descent, &f->_impl->lineGap);
  return f;
}

float FontFace::ascent(int px) const {
  return static_cast<float>(_impl->ascent) * _impl->Scale(px);
}
float FontFace::descent(int px) const {
  return static_cast<float>(_impl->descent) * _impl->Scale(px);
}
float FontFace::lineGap(int px) const {
  return static_cast<float>(_impl->lineGap) * _impl->Scale(px);
}

float FontFace::Advance(char32_t cp, int px) const {
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&_impl->info, _impl->Index(cp), &advance, &lsb);
  return static_cast<float>(advance) * _impl->Scale(px);
}

float FontFace::Kerning(char32_t a, char32_t b, int px) const {
  const int ga = _impl->Index(a), gb = _impl->Index(b);
  // The pair is ordered: glyphs 3 and 5 give 0x300000005, while 5 and 3 give another key, as
  // kerning may differ by direction.
  const std::uint64_t key = static_cast<std::uint64_t>(ga) << 32 | static_cast<std::uint32_t>(gb);
  auto it = _impl->kerning.find(key);
  // Pairs without kerning are stored as 0, so the font's tables are searched once per pair.
  if (it == _impl->kerning.end())
    it = _impl->kerning.emplace(key, stbtt_GetGlyphKernAdvance(&_impl->info, ga, gb)).first;
  return it->second ? static_cast<float>(it->second) * _impl->Scale(px) : 0.f;
}

GlyphAtlas& GlyphAtlas::Get() {
  static GlyphAtlas* a = new GlyphAtlas();  // process lifetime, like the built-in textures
  return *a;
}

// The middle of the block, 2/1024 on both axes. Sampling there leaves white texels on every side,
// so filtering reads full alpha, and the same coordinate works on every page.
Vector2 GlyphAtlas::WhiteUV() {
  const float c = (kWhiteBlock * 0.5f) / static_cast<float>(kPageSize);
  return {c, c};
}

void GlyphAtlas::NewPage() {
  auto page = std::make_unique<Texture2D>(kPageSize, kPageSize);
  page->SetName("GlyphAtlas");
  page->wrapMode = TextureWrapMode::Clamp;
  // White everywhere, so bilinear filtering at glyph edges only fades the alpha.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 255);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 0;
  for (int y = 0; y < kWhiteBlock; ++y)
    for (int x = 0; x < kWhiteBlock; ++x)
      px[static_cast<std::size_t>(y * kPageSize + x) * 4 + 3] = 255;
  page->SetPixels32(std::move(px));
  page->Apply();
  _pages.push_back(std::move(page));
  // The first glyph of a page goes at (5, 1), just right of the white block.
  _penX = kWhiteBlock + kPad;
  _penY = kPad;
  _rowHeight = 0;
}

// Packs in rows: glyphs run left to right, and a new row starts above the tallest glyph of the
// last one. Only the newest page is filled; gaps in older ones are not revisited.
bool GlyphAtlas::Place(int w, int h, int& x, int& y, Texture2D*& page) {
  // Tested before anything is touched, so a bitmap over 1022 texels on a side cannot cause the
  // atlas to be cleared in vain.
  if (w + 2 * kPad > kPageSize || h + 2 * kPad > kPageSize) return false;
  if (_pages.empty()) NewPage();
  if (_penX + w + kPad > kPageSize) {
    _penX = kPad;
    // A row at y 1 whose tallest glyph is 20 puts the next row at 22.
    _penY += _rowHeight + kPad;
    _rowHeight = 0;
  }
  if (_penY + h + kPad > kPageSize) {
    if (static_cast<int>(_pages.size()) >= kMaxPages) {
      // Out of room: start over. Faces drop their glyphs and rasterise what is still shown.
      _pages.clear();
      // Glyphs hold raw page pointers, and this count is the only sign to the faces that those
      // pointers are dead.
      ++_generation;
    }
    NewPage();
  }
  x = _penX;
  y = _penY;
  _penX += w + kPad;
  _rowHeight = std::max(_rowHeight, h);
  page = _pages.back().get();
  return true;
}

const Glyph& FontFace::GetGlyph(char32_t cp, int px) {
  GlyphAtlas& atlas = GlyphAtlas::Get();
  // A new face starts at generation 0 and the atlas at 1, so the first call also passes through
  // here.
  if (_atlasGeneration != atlas.generation()) {
    _glyphs.clear();
    _atlasGeneration = atlas.generation();
  }
  // Clamped before the key is built, so all sizes above the maximum share one entry. The advance
  // stored in the glyph is then for the clamped size, whereas Advance() scales to the size it is
  // given.
  px = std::clamp(px, 1, kMaxPixelSize);
  const std::uint64_t key = static_cast<std::uint64_t>(px) << 32 | static_cast<std::uint32_t>(cp);
  auto it = _glyphs.find(key);
  if (it != _glyphs.end()) return it->second;

  Glyph g;
  const int gi = _impl->Index(cp);
  const float scale = _impl->Scale(px);
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&_impl->info, gi, &advance, &lsb);
  g.advance = static_cast<float>(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // For an empty glyph such as a space the box stays zero, so only the advance is cached and page
  // remains null.
  if (!stbtt_IsGlyphEmpty(&_impl->info, gi))
    stbtt_GetGlyphBitmapBox(&_impl->info, gi, scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  int ax = 0, ay = 0;
  Texture2D* page = nullptr;
  if (w > 0 && h > 0 && atlas.Place(w, h, ax, ay, page)) {
    if (_atlasGeneration != atlas.generation()) {
      // Placing cleared the atlas: the glyphs cached so far point at pages that are gone.
      _glyphs.clear();
      _atlasGeneration = atlas.generation();
    }
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(w * h));
    stbtt_MakeGlyphBitmap(&_impl->info, bitmap.data(), w, h, w, scale, scale, gi);
    // Bitmap rows run downwards; texture rows upwards.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        // Row 0 is the top of the glyph: with h 10 it lands on texture row ay + 9. Zero coverage
        // is skipped because the page starts out transparent.
        const unsigned char a = bitmap[static_cast<std::size_t>(r * w + c)];
        if (a) page->SetPixel(ax + c, ay + (h - 1 - r), Color(1.f, 1.f, 1.f, a / 255.f));
      }
    page->Apply();
    g.x0 = x0;
    // stb measures y downwards from the baseline. A box from -12 to 3 is 15 high and gives y0 =
    // -3, its bottom edge 3 pixels below the baseline.
    g.y0 = -y1;
    g.width = w;
    g.height = h;
    const float inv = 1.f / static_cast<float>(GlyphAtlas::kPageSize);
    g.uvMin = {static_cast<float>(ax) * inv, static_cast<float>(ay) * inv};
    g.uvMax = {static_cast<float>(ax + w) * inv, static_cast<float>(ay + h) * inv};
    g.page = page;
  }
  return _glyphs.emplace(key, g).first->second;
}

}  // namespace ui_detail

Font::Font() = default;
Font::~Font() = default;

Font* Font::Default() {
  static Font* f = [] {
    auto* font = new Font();  // process lifetime, like the built-in textures
    font->SetName("Default");
    return font;
  }();
  return f;
}

ui_detail::FontFace* Font::Face(FontStyle style) const {
  const auto load = [this](int i) -> ui_detail::FontFace* {
    Loaded& l = _faces[i];
    const std::string& path = i ? boldFile : file;
    // A failed load also counts as tried, so it is logged once and not repeated until the path
    // changes. Changing the path replaces the face, which invalidates pointers returned earlier
    // for this slot.
    if (!l.tried || l.path != path) {
      l.tried = true;
      l.path = path;
      std::string error;
      l.face = ui_detail::FontFace::Load(Resources::Root() / path, error);
      if (!l.face) Log::Error("Font " + GetName() + ": " + error);
    }
    return l.face.get();
  };
  // A face that cannot be read falls back to the other one.
  const int want = style == FontStyle::Bold && !boldFile.empty() ? 1 : 0;
  if (ui_detail::FontFace* f = load(want)) return f;
  // With no bold file there is no other face to try, and loading an empty path would point at the
  // resource folder itself.
  if (boldFile.empty()) return nullptr;
  return load(1 - want);
}

}  // namespace aegis
