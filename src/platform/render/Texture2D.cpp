/*
 * Keeps RGBA8 images in memory, four bytes per pixel, and loads them from the resource folder.
 * Load looks in a path cache first, then reads, checks and decodes the file, hands the texture to
 * the reset store and caches a plain pointer to it. Because the store frees its textures on an
 * engine reset, a hook empties the cache as well. The two built-in textures stay outside both and
 * live as long as the process.
 */
#include "platform/render/Texture2D.h"

#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/assets/MediaChecks.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderInternal.h"

namespace aegis {

namespace {

// A null value marks a path that failed to load. The transparent comparison lets a string_view be
// looked up without building a string.
std::map<std::string, Texture2D*, std::less<>>& LoadedByPath() {
  static std::map<std::string, Texture2D*, std::less<>> m;
  return m;
}

// Loaded textures are owned by the reset store, so the path cache must forget them too.
const bool kResetHook = [] {
  Engine::AddResetHook([] { LoadedByPath().clear(); });
  return true;
}();

}  // namespace

// Sizes below 1 become 1, so at least one pixel exists for GetPixel to clamp to. The buffer size
// is worked out from the clamped members, which are declared before it; filling with 255 gives
// opaque white.
Texture2D::Texture2D(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _pixels(static_cast<std::size_t>(_width * _height * 4), 255) {}

// Writes outside the image are dropped. The version does not move here, so a batch of edits needs
// one Apply at its end.
void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  const std::uint32_t v = c.ToRGBA8();
  // Rows lie one after another: in an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
  // 36.
  auto* p = &_pixels[static_cast<std::size_t>((y * _width + x) * 4)];
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

Color Texture2D::GetPixel(int x, int y) const {
  // Unlike SetPixel, reading outside the image gives the nearest edge pixel.
  x = Mathf::Clamp(x, 0, _width - 1);
  y = Mathf::Clamp(y, 0, _height - 1);
  const auto* p = &_pixels[static_cast<std::size_t>((y * _width + x) * 4)];
  return Color::FromRGBA8(static_cast<std::uint32_t>(p[0]) << 24 |
                          static_cast<std::uint32_t>(p[1]) << 16 |
                          static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
}

void Texture2D::SetPixels32(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != _pixels.size()) {
    Log::Error("Texture2D::SetPixels32: expected " + std::to_string(_pixels.size()) +
               " bytes, got " + std::to_string(rgba.size()));
    // The old pixels stay, so the buffer always matches width and height.
    return;
  }
  _pixels = std::move(rgba);
}

Texture2D* Texture2D::Load(std::string_view path) {
  auto& cache = LoadedByPath();
  // A cached null is returned too: a failed path is neither read nor logged again before the next
  // reset.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  const std::string file = (Resources::Root() / std::string(path)).string();
  int w = 0, h = 0, n = 0;
  std::vector<unsigned char> bytes;
  std::string error;
  if (!media::ReadFile(file, bytes, error)) {
    Log::Error("Texture " + std::string(path) + ": " + error);
    cache.emplace(std::string(path), nullptr);
    return nullptr;
  }
  // The decoder allocates what the header claims: refuse a claim the file cannot back.
  if (std::string bad = media::CheckPng(bytes.data(), bytes.size());
      !bad.empty() && bytes.size() >= 8 && bytes[0] == 0x89) {
    // Only data that starts with 0x89, the first byte of a PNG signature, is refused here; other
    // formats go on to the decoder.
    Log::Error("Texture " + std::string(path) + ": " + file + " " + bad);
    cache.emplace(std::string(path), nullptr);
    return nullptr;
  }
  stbi_set_flip_vertically_on_load(1);  // row 0 at the bottom, as texture coordinates count
  // The decoder takes its length as an int, so larger files count as unreadable. The final 4 asks
  // for RGBA whatever channels the file has.
  unsigned char* data =
      bytes.size() > static_cast<std::size_t>(INT32_MAX)
          ? nullptr
          : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) {
    Log::Error("Texture " + std::string(path) + ": cannot read " + file + " (" +
               (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    cache.emplace(std::string(path), nullptr);  // report once
    return nullptr;
  }
  auto tex = std::make_unique<Texture2D>(w, h);
  tex->_pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  tex->SetName(std::string(path));
  // The store becomes the owner; the cache and the callers only borrow the pointer.
  Texture2D* t = render_detail::OwnUntilReset(std::move(tex));
  cache.emplace(std::string(path), t);
  return t;
}

Texture2D* Texture2D::Create(int width, int height) {
  return render_detail::OwnUntilReset(std::make_unique<Texture2D>(width, height));
}

Texture2D* Texture2D::whiteTexture() {
  static Texture2D* t = [] {
    auto* tex = new Texture2D(4, 4);  // process lifetime
    tex->SetName("White");
    return tex;
  }();
  return t;
}

Texture2D* Texture2D::softParticle() {
  static Texture2D* t = [] {
    constexpr int kSize = 64;
    auto* tex = new Texture2D(kSize, kSize);  // process lifetime
    tex->SetName("Default-Particle");
    tex->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f;
        const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.f - 1.f;
        // Distance from the centre, measured at pixel centres: about 0.02 for the four middle
        // pixels and 1.39 in the corners, beyond the 1 where the fade ends.
        const float d = std::sqrt(dx * dx + dy * dy);
        // A bright core with a smooth edge: reads as a soft round blob at any size.
        const float a = Mathf::SmoothStep(1.f, 0.f, Mathf::InverseLerp(0.3f, 1.f, d));
        tex->SetPixel(x, y, Color(1, 1, 1, a));
      }
    return tex;
  }();
  return t;
}

}  // namespace aegis
