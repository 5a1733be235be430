// Font, image and sound files are checked against what they claim before a decoder sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/MediaChecks.h"

namespace aegis::media {
namespace {

// The real asset folder of the source tree, so these tests need the sources present when they run.
const std::filesystem::path kAssets = std::filesystem::path(AEGIS_SOURCE_DIR) / "assets";

// A failed read is recorded with its reason but does not stop the test; the caller goes on with
// whatever was read.
std::vector<unsigned char> Read(const std::filesystem::path& file) {
  std::vector<unsigned char> out;
  std::string error;
  EXPECT_TRUE(ReadFile(file, out, error)) << error;
  return out;
}

// Writes v as four bytes from `at`, lowest byte first if little is set (WAV), highest first
// otherwise (PNG, TrueType). 100 becomes 64 00 00 00 or 00 00 00 64 in hex. The caller must make
// sure that at + 4 stays within d.
void Put32(std::vector<unsigned char>& d, std::size_t at, std::uint32_t v, bool little) {
  for (int i = 0; i < 4; ++i)
    d[at + static_cast<std::size_t>(i)] =
        static_cast<unsigned char>(v >> (little ? 8 * i : 8 * (3 - i)));
}

TEST(MediaChecks, ShippedFilesPass) {
  for (const char* font : {"Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf"}) {
    const auto d = Read(kAssets / font);
    EXPECT_EQ(CheckTrueType(d.data(), d.size()), "") << font;
  }
  for (const auto& e : std::filesystem::recursive_directory_iterator(kAssets)) {
    const auto ext = e.path().extension();
    if (ext != ".png" && ext != ".wav") continue;
    const auto d = Read(e.path());
    // The checks return an empty string for a file they accept and a reason otherwise. The walk
    // picks up new images and sounds by itself; fonts are named in the list above.
    EXPECT_EQ(ext == ".png" ? CheckPng(d.data(), d.size()) : CheckWav(d.data(), d.size()), "")
        << e.path();
  }
}

// Every cut of the regular font is refused: the rasteriser would read past the end of each.
TEST(MediaChecks, TruncatedFontIsRefusedAtEveryCut) {
  const auto full = Read(kAssets / "Fonts/DejaVuSans.ttf");
  for (int tenth = 0; tenth < 10; ++tenth) {
    // The 7 keeps the first cut from being empty. The last one is nine tenths of the file plus 7,
    // still short of the whole.
    const std::size_t cut = full.size() * static_cast<std::size_t>(tenth) / 10 + 7;
    EXPECT_NE(CheckTrueType(full.data(), cut), "") << "cut at " << cut;
  }
}

// Damage inside a whole-length font: each row breaks one offset the rasteriser follows.
TEST(MediaChecks, FontWithAnOffsetOutsideItsTableIsRefused) {
  const auto full = Read(kAssets / "Fonts/DejaVuSans.ttf");
  // Finds the tag's record in the table directory, not the table itself. Bytes 4 and 5 hold the
  // table count, and records of 16 bytes start at 12, so the third is at 44. Within a record the
  // table's offset is at 8 and its length at 12. It searches the undamaged font.
  const auto table = [&](const char* tag) -> std::size_t {
    const std::size_t n = static_cast<std::size_t>(full[4] << 8 | full[5]);
    for (std::size_t i = 0; i < n; ++i)
      if (std::equal(tag, tag + 4, full.begin() + static_cast<std::ptrdiff_t>(12 + i * 16)))
        return 12 + i * 16;
    ADD_FAILURE() << tag;
    return 0;
  };
  struct Damage {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> apply;
  };
  const Damage rows[] = {
      {"a table's length past the file",
       [&](auto& d) { Put32(d, table("glyf") + 12, static_cast<std::uint32_t>(d.size()), false); }},
      {"the glyph count beyond loca",
       [&](auto& d) {
         const std::size_t maxp = (std::size_t{d[table("maxp") + 8]} << 24) |
                                  (std::size_t{d[table("maxp") + 9]} << 16) |
                                  (std::size_t{d[table("maxp") + 10]} << 8) | d[table("maxp") + 11];
         // Bytes 4 and 5 of maxp are the glyph count, now 65535, far more than loca has entries
         // for.
         d[maxp + 4] = 0xff;
         d[maxp + 5] = 0xff;
       }},
      {"the table count past the file", [&](auto& d) { d[4] = 0xff; }},
      // Two tables of one tag: the rasteriser reads the first, so it is the one to check.
      {"a short table ahead of loca under its tag",
       [&](auto& d) {
         // Renames the kern record to loca. Records are sorted by tag, so it stands ahead of the
         // real loca.
         std::copy_n("loca", 4, d.begin() + static_cast<std::ptrdiff_t>(table("kern")));
       }},
  };
  for (const Damage& row : rows) {
    // A new copy for each row, so damage does not add up.
    auto d = full;
    row.apply(d);
    EXPECT_NE(CheckTrueType(d.data(), d.size()), "") << row.what;
  }
}

// Signature and IHDR chunk of an image with 8 bits per channel and colour type 6, RGBA, so four
// bytes per pixel. Width is at 16 and height at 20; the rest is zeros up to 200 bytes, the size
// the tests pass.
std::vector<unsigned char> PngHeader(std::uint32_t w, std::uint32_t h) {
  std::vector<unsigned char> d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,
                                  13,   'I', 'H', 'D', 'R',  0,    0,    0,    0, 0, 0,
                                  0,    0,   8,   6,   0,    0,    0,    0,    0, 0, 0};
  Put32(d, 16, w, false);
  Put32(d, 20, h, false);
  d.resize(200, 0);
  return d;
}

TEST(MediaChecks, PngClaimingMoreThanItHoldsIsRefused) {
  EXPECT_NE(CheckPng(PngHeader(30000, 30000).data(), 200), "");
  EXPECT_NE(CheckPng(PngHeader(4000, 4000).data(), 200), "") << "64 MB from 200 bytes";
  // 64 x 64 x 4 is 16384 bytes, which 200 compressed bytes could plausibly hold.
  EXPECT_EQ(CheckPng(PngHeader(64, 64).data(), 200), "");
  EXPECT_NE(CheckPng(PngHeader(0, 64).data(), 200), "");
}

// A 44-byte header followed by dataHeld zero bytes. dataClaim goes only into the data chunk's size
// field, so claim and content can differ.
std::vector<unsigned char> Wav(std::uint32_t dataClaim, std::size_t dataHeld) {
  std::vector<unsigned char> d(44 + dataHeld, 0);
  std::copy_n("RIFF", 4, d.begin());
  std::copy_n("WAVEfmt ", 8, d.begin() + 8);
  Put32(d, 16, 16, true);
  std::copy_n("data", 4, d.begin() + 36);
  Put32(d, 40, dataClaim, true);
  // The RIFF size leaves out its own first 8 bytes: 136 for a file of 144. It stays true even when
  // dataClaim is not.
  Put32(d, 4, static_cast<std::uint32_t>(d.size() - 8), true);
  return d;
}

TEST(MediaChecks, WavClaimingMoreThanItHoldsIsRefused) {
  EXPECT_EQ(CheckWav(Wav(100, 100).data(), 144), "");
  EXPECT_NE(CheckWav(Wav(2'000'000'000u, 100).data(), 144), "") << "a 2 GB data chunk";
  auto riff = Wav(100, 100);
  Put32(riff, 4, 2'000'000'000u, true);
  EXPECT_NE(CheckWav(riff.data(), riff.size()), "") << "a 2 GB RIFF";
  // Only 100 of the 144 bytes are passed, so 56 data bytes stand against a claim of 100.
  EXPECT_NE(CheckWav(Wav(100, 100).data(), 100), "") << "cut inside the data";
}

}  // namespace
}  // namespace aegis::media
