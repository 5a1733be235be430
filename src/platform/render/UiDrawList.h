// The 2D overlay's draw list: triangles in window pixels (origin bottom-left, y up) with
// texture coordinates and 8-bit colours, cut into commands by texture and scissor. The UI module
// fills it without touching GL; UiRenderer draws it.
#pragma once

#include <cstdint>
#include <vector>

namespace aegis {

class Texture2D;

struct UiVertex {
  float x = 0.f, y = 0.f;  // pixels
  float u = 0.f, v = 0.f;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct UiDrawCommand {
  const Texture2D* texture = nullptr;  // nullptr: opaque white
  // Glyph atlases are sampled 1:1, so they get no mipmaps (sharper text).
  bool glyphAtlas = false;
  bool clip = false;  // scissor to the rectangle below (pixels)
  int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  bool empty() const { return commands.empty(); }
};

}  // namespace aegis
