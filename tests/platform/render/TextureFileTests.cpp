// Texture files: a header that claims more than the file holds is one error line naming the
// file, and nothing is decoded.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;

TEST(RenderTextureFile, HeaderClaimingTooManyPixelsIsRefused) {
  testing::TestWorld world;
  std::string pattern = (fs::temp_directory_path() / "aegis-tex-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // Signature and IHDR of a 30000 x 30000 RGBA image, then a little filler.
  const unsigned char header[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                  13,   'I',  'H', 'D', 'R',  0,    0,    0x75, 0x30, 0, 0,
                                  0x75, 0x30, 8,   6,   0,    0,    0,    0,    0,    0, 0};
  {
    std::ofstream out(dir / "big.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out << std::string(500, '\0');
  }
  fs::copy_file(fs::path(AEGIS_SOURCE_DIR) / "assets/Textures/UI/Circle.png", dir / "ok.png");
  Resources::SetRoot(dir);
  {
    Log::Capture log;
    EXPECT_EQ(Texture2D::Load("big.png"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir / "big.png").string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "30000 x 30000"));
    EXPECT_EQ(Texture2D::Load("big.png"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u) << "reported once";
  }
  EXPECT_NE(Texture2D::Load("ok.png"), nullptr);
  Resources::SetRoot({});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace aegis
