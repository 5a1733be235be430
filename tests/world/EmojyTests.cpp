// The emoji container's edges: an empty list and a stack size shrunk between draws.
#include <gtest/gtest.h>

#include "config/ConfigHandler.h"
#include "config/EmojyConfig.h"
#include "platform/assets/AssetTestSupport.h"
#include "support/TestWorld.h"
#include "world/EmojyLogic.h"

namespace aegis::testing {
namespace {

// Draws sprites from the popup container and checks the history it keeps in emojyInJob. The
// fixture writes a config file, fills the config with the wanted sprite count and stack size, and
// empties the history before each test draws.
struct EmojyFixture {
  TestWorld world;
  TempAssets files;
  EmojyConfig* config = nullptr;

  EmojyFixture(int count, int stackSize) {
    files.Write("Configs/EmojyConfig", R"({"$type": "EmojyConfig"})");
    config = ConfigHandler::Emojy();
    config->stackSize = stackSize;
    for (int i = 0; i < count; ++i)
      config->popup.emplace_back(Sprite::Create(Texture2D::whiteTexture()));
    // PopupEmojy hands out a container that outlives the fixture, so sprites remembered by an
    // earlier test would spoil the counts.
    EmojyLogic::PopupEmojy().emojyInJob.clear();
  }
};

TEST(World, EmojyShrunkStackTrimsTheHistoryInOneGo) {
  EmojyFixture f(5, 4);
  EmojyContainer& c = EmojyLogic::PopupEmojy();
  for (int i = 0; i < 4; ++i) c.GetSprite();
  ASSERT_EQ(c.emojyInJob.size(), 4u);
  // The fifth draw has to drop all four older entries at once to leave one.
  f.config->stackSize = 1;
  Sprite* last = c.GetSprite();
  ASSERT_EQ(c.emojyInJob.size(), 1u);
  EXPECT_EQ(c.emojyInJob[0].get(), last);
}

TEST(World, EmojyEmptyListGivesNoneAndRemembersNothing) {
  EmojyFixture f(0, 3);
  EmojyContainer& c = EmojyLogic::PopupEmojy();
  EXPECT_EQ(c.GetSprite(), nullptr);
  EXPECT_TRUE(c.emojyInJob.empty());
}

}  // namespace
}  // namespace aegis::testing
