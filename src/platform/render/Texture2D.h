// RGBA8 images on the CPU; the renderer uploads them on first use and after each Apply().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace aegis {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D : public Object {
 public:
  Texture2D(int width, int height);

  int width() const { return _width; }
  int height() const { return _height; }
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  // Row 0 is the bottom row, as texture coordinates count.
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;
  void SetPixels32(std::vector<std::uint8_t> rgba);  // width * height * 4 bytes
  const std::vector<std::uint8_t>& pixels32() const { return _pixels; }
  // Marks the pixels changed; the GPU copy is refreshed before the next draw.
  void Apply() { ++_version; }
  std::uint32_t version() const { return _version; }

  // An image of the resource folder ("Textures/Bullet.png"), loaded once and shared until the
  // engine resets; nullptr (and one error line) when it cannot be read.
  static Texture2D* Load(std::string_view path);
  // A texture owned by the render module until the engine resets.
  static Texture2D* Create(int width, int height);
  // Built-in textures, never destroyed: opaque white, and a soft round spot for particles.
  static Texture2D* whiteTexture();
  static Texture2D* softParticle();

 private:
  int _width, _height;
  std::vector<std::uint8_t> _pixels;
  std::uint32_t _version = 1;
};

}  // namespace aegis
