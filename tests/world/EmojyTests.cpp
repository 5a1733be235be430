// Emoji containers draw pictures while avoiding the recent ones.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/ConfigHandler.h"
#include "config/EmojyConfig.h"
#include "platform/assets/AssetTestSupport.h"
#include "support/TestWorld.h"
#include "world/Emojy.h"

namespace aegis::testing {
namespace {

struct EmojyFixture {
  TestWorld world;
  TempAssets files;
  EmojyConfig* config = nullptr;
  std::vector<GameObject*> pictures;

  explicit EmojyFixture(int count, int stackSize) {
    files.Write("Configs/EmojyConfig", R"({"$type": "EmojyConfig"})");
    config = ConfigHandler::Emojy();
    config->stackSize = stackSize;
    for (int i = 0; i < count; ++i) {
      pictures.push_back(GameObject::Create("Emoji" + std::to_string(i)));
      config->popup.emplace_back(pictures.back());
    }
    EmojyLogic::PopupEmojy().emojyInJob.clear();
  }
};

TEST(World, EmojyNeverRepeatsOneOfTheRecentPictures) {
  EmojyFixture f(5, 3);
  EmojyContainer& c = EmojyLogic::PopupEmojy();
  std::vector<Object*> drawn;
  for (int i = 0; i < 40; ++i) {
    Object* pick = c.GetSprite();
    ASSERT_NE(pick, nullptr);
    const auto recent =
        drawn.size() < 3 ? drawn : std::vector<Object*>(drawn.end() - 3, drawn.end());
    EXPECT_EQ(std::count(recent.begin(), recent.end(), pick), 0) << "draw " << i;
    drawn.push_back(pick);
    EXPECT_LE(c.emojyInJob.size(), 3u);
  }
  // The history is the last three draws, oldest first.
  ASSERT_EQ(c.emojyInJob.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(c.emojyInJob[static_cast<std::size_t>(i)].get(),
              drawn[drawn.size() - 3 + static_cast<std::size_t>(i)]);
}

TEST(World, EmojyWithoutFreshPictureDrawsFromAllAndShrunkStackTrims) {
  EmojyFixture f(2, 3);
  EmojyContainer& c = EmojyLogic::PopupEmojy();
  Object* a = c.GetSprite();
  Object* b = c.GetSprite();
  EXPECT_NE(a, b);
  EXPECT_NE(c.GetSprite(), nullptr) << "no fresh candidate: any of the two";
  EXPECT_EQ(c.emojyInJob.size(), 3u);
  f.config->stackSize = 1;
  c.GetSprite();
  EXPECT_EQ(c.emojyInJob.size(), 1u) << "trimmed in one go";
}

TEST(World, EmojyEmptyListGivesNoneAndRemembersNothing) {
  EmojyFixture f(0, 3);
  EmojyContainer& c = EmojyLogic::PopupEmojy();
  EXPECT_EQ(c.GetSprite(), nullptr);
  EXPECT_TRUE(c.emojyInJob.empty());
  EmojyContainer bad(static_cast<EmojyType>(7));
  EXPECT_THROW(bad.Sprites(), std::out_of_range);
}

}  // namespace
}  // namespace aegis::testing
