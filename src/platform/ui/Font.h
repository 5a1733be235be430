// TrueType fonts for UI text, as data assets (assets/Fonts/*.json) or the built-in default:
//   {"$type": "Font", "file": "Fonts/DejaVuSans.ttf", "boldFile": "Fonts/DejaVuSans-Bold.ttf"}
// Glyphs are rasterised on first use at the exact pixel size they are drawn at, into glyph
// atlas pages (RGBA textures: white, coverage in alpha) that the UI renderer samples 1:1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/UiTypes.h"

namespace aegis {

namespace ui_detail {

struct Glyph {
  float advance = 0.f;  // pixels to the next pen position
  int x0 = 0, y0 = 0;   // bitmap corner relative to the pen on the baseline (y up), pixels
  int width = 0, height = 0;
  Vector2 uvMin, uvMax;
  const Texture2D* page = nullptr;  // nullptr: nothing to draw (spaces)
};

// Glyph bitmaps of every face share these pages, so all text (and the plain quads that borrow
// their white block) can go out in one draw.
class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 8;
  static GlyphAtlas& Get();
  // Room for a w × h bitmap; false when it can never fit. Clears everything (and raises the
  // generation) when all pages are full.
  bool Place(int w, int h, int& x, int& y, Texture2D*& page);
  // Each page keeps a white block in a corner.
  static Vector2 WhiteUV();
  const std::vector<std::unique_ptr<Texture2D>>& pages() const { return _pages; }
  std::uint32_t generation() const { return _generation; }

 private:
  void NewPage();
  std::vector<std::unique_ptr<Texture2D>> _pages;
  std::uint32_t _generation = 1;
  int _penX = 0, _penY = 0, _rowHeight = 0;  // packing cursor on the last page
};

// One TrueType face with its glyph cache.
class FontFace {
 public:
  // nullptr (and `error` set) when the file cannot be read or is not a font.
  static std::unique_ptr<FontFace> Load(const std::filesystem::path& file, std::string& error);
  // The same from the file's bytes; `error` then starts with what is wrong, without a file name.
  static std::unique_ptr<FontFace> FromBytes(std::vector<unsigned char> bytes, std::string& error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Vertical metrics at an em size of `pixelSize` pixels: ascent > 0, descent < 0.
  float ascent(int pixelSize) const;
  float descent(int pixelSize) const;
  float lineGap(int pixelSize) const;
  // Pen advance and pair kerning without rasterising.
  float Advance(char32_t cp, int pixelSize) const;
  float Kerning(char32_t a, char32_t b, int pixelSize) const;
  // Rasterises on first use. Sizes above kMaxPixelSize are drawn from kMaxPixelSize bitmaps,
  // scaled by the caller.
  const Glyph& GetGlyph(char32_t cp, int pixelSize);

  static constexpr int kMaxPixelSize = 256;

 private:
  FontFace();
  struct Impl;
  std::unique_ptr<Impl> _impl;
  std::unordered_map<std::uint64_t, Glyph> _glyphs;
  std::uint32_t _atlasGeneration = 0;  // of the atlas the cached glyphs live in
};

}  // namespace ui_detail

class Font : public DataAsset {
 public:
  std::string file = "Fonts/DejaVuSans.ttf";
  std::string boldFile = "Fonts/DejaVuSans-Bold.ttf";  // empty: bold draws as regular

  Font();
  ~Font() override;

  // DejaVu Sans, regular and bold, from the resource folder; lives for the process.
  static Font* Default();
  // The face for a style (bold falls back to regular); nullptr when the file cannot be read,
  // reported once.
  ui_detail::FontFace* Face(FontStyle style) const;

  BOOST_DESCRIBE_CLASS(Font, (DataAsset), (file, boldFile), (), ())

 private:
  struct Loaded {
    std::string path;
    bool tried = false;
    std::unique_ptr<ui_detail::FontFace> face;
  };
  mutable Loaded _faces[2];
};

}  // namespace aegis
