// Checks of font, image and sound files against what they claim, made before a decoder sees
// them: the TrueType rasteriser does no range checking of its own, and the image and sound
// decoders allocate whatever a header asks for. Each returns an empty string for a sound file,
// else what is wrong (for one error line naming the file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace aegis::media {

// Little-endian fields of binary files (sound files are little-endian).
inline std::uint32_t LE32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
inline std::uint16_t LE16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The table directory and every table the rasteriser reads (head, maxp, loca, glyf, cmap, hhea,
// hmtx, kern, GPOS) lie inside the file, and the glyph locations inside glyf.
std::string CheckTrueType(const unsigned char* data, std::size_t size);

// Largest texture side we load; also the bound for the pixels a PNG may claim for its bytes.
constexpr int kMaxTextureSide = 8192;
// A PNG's header: its signature and a width and height a file of this size can hold.
std::string CheckPng(const unsigned char* data, std::size_t size);

// A RIFF WAVE header whose chunks, the data chunk above all, fit in the file.
std::string CheckWav(const unsigned char* data, std::size_t size);

// Reads a whole file; false (with `error` set) when it cannot.
bool ReadFile(const std::filesystem::path& file, std::vector<unsigned char>& out,
              std::string& error);

}  // namespace aegis::media
