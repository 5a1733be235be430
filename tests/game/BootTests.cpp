// The boot scene: consent asked once, then one asynchronous load of the game scene with a bar that
// only rises to 100%, and the persistent root that never doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/GameTestSupport.h"
#include "game/MainHandler.h"
#include "game/MainLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/TestWorld.h"
#include "ui/GameScreen.h"
#include "ui/LicensePopup.h"
#include "ui/PointerDown.h"

namespace aegis::testing {
namespace {

// Writes the consent popup and a small next scene, launches the boot scene and counts the scenes
// loaded after it.
class Boot : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePopups(files, {{"LicensePopup", R"({"name": "LicensePopup", "components": [
                           {"$type": "LicensePopup"}]})"}});
    files.Write("Scenes/Next", R"({"objects": [{"name": "Arrived"}]})");
    // The order matters: the loader goes on from Boot to the scene listed after it.
    SceneManager::SetBuildList({"Boot", "Next"});
    loaded = SceneManager::sceneLoaded.Add([this](Scene*) { ++loads; });
  }
  // The event is static and outlives the fixture, while the listener holds a pointer to it.
  void TearDown() override { SceneManager::sceneLoaded.Remove(loaded); }

  // The boot scene (with or without its screen); steps its first frame.
  void Launch(bool withScreen = true) {
    loads = 0;
    std::string objects =
        R"({"id": "main", "name": "Main", "components": [{"$type": "MainHandler"}]},
      {"id": "loader", "name": "Loader", "components": [{"$type": "MainLoader", "fillBar": "#fill/Image",
        "percents": ["#a/Text", "#b/Text"], "_minimumSeconds": 0.2}]},
      {"id": "fill", "name": "Fill", "components": [{"$type": "Image"}]},
      {"id": "a", "name": "A", "components": [{"$type": "Text"}]},
      {"id": "b", "name": "B", "components": [{"$type": "Text"}]})";
    if (withScreen)
      objects +=
          R"(, {"name": "Canvas", "components": [{"$type": "Canvas"}, {"$type": "GameScreen"}]})";
    ASSERT_TRUE(LoadScene(files, "Boot", R"({"objects": [)" + objects + "]}"));
    // Zeroed again, since loading the boot scene itself may have raised the event.
    loads = 0;
    // Both pointers belong to the boot scene and hold until the next scene replaces it; another
    // Launch fetches them anew.
    loader = MainLoader::Instance.get();
    bar = loader->fillBar.get();
    world.Step();
  }
  // Null without a screen, without an open popup, or when the newest popup is of another kind.
  LicensePopup* Consent() const {
    GameScreen* s = GameScreen::Instance.get();
    if (!s || s->CurrentPopupsP.empty()) return nullptr;
    return dynamic_cast<LicensePopup*>(s->CurrentPopupsP.back().get());
  }
  // Steps until the next scene is active; the bar's values on the way.
  std::vector<float> StepUntilLoaded() {
    std::vector<float> fills;
    // The limit makes a load that hangs fail the test instead of blocking it.
    for (int i = 0; i < 200 && loads == 0; ++i) {
      // Read before the step, because the step that ends the loop also takes the bar away with its
      // scene.
      fills.push_back(bar->fillAmount);
      world.Step();
    }
    return fills;
  }
  bool Arrived() const { return GameObject::Find("Arrived") != nullptr; }

  TestWorld world;
  TempAssets files;
  TempDataFolder data;
  Event<Scene*>::Token loaded = 0;
  int loads = 0;
  MainLoader* loader = nullptr;
  Image* bar = nullptr;
};

TEST_F(Boot, ConsentIsAskedOnTheFirstLaunchOnlyAndTheGameLoadsOnceAfterIt) {
  Launch();
  world.Step(5);
  LicensePopup* consent = Consent();
  ASSERT_NE(consent, nullptr);
  EXPECT_FALSE(loader->IsLoading());
  // Its backdrop cannot close it.
  EXPECT_EQ(GameScreen::Instance->CurrentPanels().back()->GetComponent<PointerDown>(), nullptr);
  consent->Accept();
  // A second tap, and then a direct call below: three ways to start, of which one load may result.
  consent->Accept();
  EXPECT_EQ(Prefs::GetInt("LicenseAccept"), 1);
  loader->StartLoading();  // a second way to the load
  const std::vector<float> fills = StepUntilLoaded();
  EXPECT_TRUE(Arrived());
  // Gives a wrongly started second load time to arrive before the count is checked.
  world.Step(10);
  EXPECT_EQ(loads, 1);
  for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << i;
  // The full bar is reached in a frame before the scene changes, so the player gets to see 100%.
  EXPECT_EQ(fills.back(), 1.f);

  // The next launch goes straight to the load.
  Launch();
  EXPECT_TRUE(loader->IsLoading());
  EXPECT_EQ(Consent(), nullptr);
  StepUntilLoaded();
  EXPECT_TRUE(Arrived());
}

TEST_F(Boot, WithoutAScreenTheLoaderSaysSoAndLoadsAnyway) {
  Log::Capture log;
  Launch(false);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no GameScreen"));
  StepUntilLoaded();
  EXPECT_TRUE(Arrived());
  // The loader does not record an answer on its own, so a later launch with a screen will ask.
  EXPECT_EQ(Prefs::GetInt("LicenseAccept"), 0);  // no consent was given
}

TEST_F(Boot, PercentagesRoundHalfAwayFromZeroAndNonNumbersShowNothingNew) {
  struct Case {
    float progress;
    const char* text;
  };
  // 0.125 is exact in binary, so 12.5 is a true half: it goes to 13, where rounding to even would
  // give 12. Values outside 0 to 1 are clamped, and NaN reads as 0%.
  const Case cases[] = {{0.f, "0%"},     {0.5f, "50%"},
                        {0.126f, "13%"}, {0.125f, "13%"},
                        {0.375f, "38%"}, {0.994f, "99%"},
                        {1.f, "100%"},   {1.7f, "100%"},
                        {-0.2f, "0%"},   {std::numeric_limits<float>::quiet_NaN(), "0%"}};
  for (const Case& c : cases) EXPECT_EQ(MainLoader::PercentText(c.progress), c.text) << c.progress;

  // Every label shows the same percentage while loading.
  Prefs::SetInt("LicenseAccept", 1);
  Launch();
  world.Step(3);
  const std::string a = loader->percents[0]->text, b = loader->percents[1]->text;
  EXPECT_EQ(a, b);
  // Labels and bar are set from the same progress in the same frame.
  EXPECT_EQ(a, MainLoader::PercentText(bar->fillAmount));
}

TEST_F(Boot, ASecondPersistentRootDestroysItsOwnObject) {
  Prefs::SetInt("LicenseAccept", 1);
  Launch();
  MainHandler* first = MainHandler::Instance.get();
  StepUntilLoaded();
  ASSERT_TRUE(MainHandler::Instance);  // kept across the load
  // Brings a second MainHandler into the world while the first is still alive.
  Launch();
  // The newcomer's destruction takes effect with a step; the root that was there first remains.
  world.Step();
  EXPECT_EQ(MainHandler::Instance.get(), first);
  EXPECT_EQ(FindObjectsOfType<MainHandler>().size(), 1u);
}

}  // namespace
}  // namespace aegis::testing
