/*
 * Checks how configuration objects are read from JSON assets, cached by class and handed out
 * typed, and how components are stored per object or collected from a hierarchy. The configuration
 * tests write an asset into a temporary folder, ask ConfigHandler for it, then change the folder
 * to see whether the answer comes from the cache or from a new read. A successful load stays
 * cached until the resources are unloaded, while a failed one is tried again. The storage tests
 * use one entry per object and reach it through several kinds of key.
 */
#include <gtest/gtest.h>

#include "config/ComponentProvider.h"
#include "config/ComponentStorage.h"
#include "config/ConfigHandler.h"
#include "config/GameConfig.h"
#include "config/LevelsConfig.h"
#include "config/TextSaver.h"
#include "config/VisualConfig.h"
#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

// GoogleTest builds a new fixture for each test. The asset folder is created after the world and
// torn down before it, by member order.
class ConfigTest : public ::testing::Test {
 protected:
  TestWorld world;
  TempAssets files;
};

TEST_F(ConfigTest, MainLoadsOnceAndThenServesTheSameObject) {
  files.Write("Configs/GameConfig", R"({"$type": "GameConfig", "economy": {"bigCoinCoin": 9}})");
  GameConfig* first = ConfigHandler::Main();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->economy.bigCoinCoin, 9);
  EXPECT_EQ(first->economy.maxCountOfCoinsPerLevel, 5);  // unset values keep their defaults
  // Gone from the folder: the cache answers without loading again.
  files.Remove("Configs/GameConfig");
  Log::Capture log;
  EXPECT_EQ(ConfigHandler::Main(), first);
  // The typed accessor and the lookup by class share one cache entry, so both give the same
  // pointer.
  EXPECT_EQ(ObjectConfig::GetConfig(ClassOf<GameConfig>()), first);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  // Unloading everything destroys it: the next call reads the folder again.
  files.Write("Configs/GameConfig", R"({"$type": "GameConfig", "economy": {"bigCoinCoin": 7}})");
  // Until this call the new file goes unnoticed. Afterwards first points to a destroyed object and
  // must not be used; reading 7 instead of 9 proves the reload.
  Resources::UnloadAll();
  GameConfig* again = ConfigHandler::Main();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->economy.bigCoinCoin, 7);
}

// The raised message, or "" when nothing was raised.
template <class F>
std::string Raised(F&& f) {
  // Only ConfigError is turned into text; other exceptions pass through and fail the test.
  try {
    f();
  } catch (const ConfigError& e) {
    return e.what();
  }
  return {};
}

TEST_F(ConfigTest, MissingOrNonConfigAssetRaisesAndIsTriedAgain) {
  Log::Capture log;
  // The message names the class with its namespace, while the asset is looked up by the bare class
  // name. The failure is not remembered: once the file exists, the next call succeeds.
  EXPECT_EQ(Raised([] { ConfigHandler::Levels(); }),
            "Имя конфига aegis.LevelsConfig занято не конфигом");
  files.Write("Configs/LevelsConfig", R"({"$type": "LevelsConfig"})");
  EXPECT_NE(ConfigHandler::Levels(), nullptr);
  // A data asset that is no configuration counts as missing, on every call.
  files.Write("Configs/SoundConfig", R"({"$type": "TextSaver"})");
  // The second round shows that an asset of the wrong kind is not cached either.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Raised([] { ConfigHandler::Sounds(); }),
              "Имя конфига aegis.SoundConfig занято не конфигом");
}

TEST_F(ConfigTest, AConfigOfAnotherClassIsCachedButReadsAsNullTyped) {
  files.Write("Configs/VisualConfig", R"({"$type": "GameConfig"})");
  // A GameConfig is still a configuration, so it is accepted and cached under VisualConfig. Only
  // the typed accessor notices the mismatch, and it returns null instead of raising.
  ObjectConfig* found = ObjectConfig::GetConfig(ClassOf<VisualConfig>());
  ASSERT_NE(found, nullptr);
  EXPECT_NE(dynamic_cast<GameConfig*>(found), nullptr);
  EXPECT_EQ(ConfigHandler::Visual(), nullptr);
  files.Write("Configs/VisualConfig", R"({"$type": "VisualConfig"})");
  EXPECT_EQ(ConfigHandler::Visual(), nullptr);  // for the rest of the process
}

TEST_F(ConfigTest, DefaultsInCodeAndInTheShippedAsset) {
  GameConfig made;
  // Leaves the temporary folder for the assets in the source tree, so the values in code and in
  // the shipped file are held to the same numbers.
  Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
  GameConfig* shipped = ConfigHandler::Main();
  ASSERT_NE(shipped, nullptr);
  for (const GameConfig* c : {&made, shipped}) {
    EXPECT_FALSE(c->player.godMode);
    EXPECT_EQ(c->economy.minCountOfCoinsPerLevel, 1);
    EXPECT_EQ(c->economy.maxCountOfCoinsPerLevel, 5);
    EXPECT_EQ(c->economy.bigCoinCoin, 5);
    EXPECT_EQ(c->control.sensetivity, 1.f);
    EXPECT_EQ(c->control.type, ControlType::Taps);
    EXPECT_FLOAT_EQ(c->emoji.minTime, 0.3f);
    EXPECT_FLOAT_EQ(c->emoji.maxTime, 2.f);
  }
  // Every accessor finds its shipped asset.
  EXPECT_NE(ConfigHandler::Levels(), nullptr);
  EXPECT_NE(ConfigHandler::Sounds(), nullptr);
  EXPECT_NE(ConfigHandler::Visual(), nullptr);
  EXPECT_NE(ConfigHandler::Popups(), nullptr);
  EXPECT_NE(ConfigHandler::FakeShadow(), nullptr);
  EXPECT_NE(ConfigHandler::Trajectory(), nullptr);
  EXPECT_NE(ConfigHandler::Emojy(), nullptr);
}

class Marker : public Behaviour {
 public:
  BOOST_DESCRIBE_CLASS(Marker, (Behaviour), (), (), ())
};

TEST_F(ConfigTest, ComponentStorageKeepsTheFirstPerObject) {
  GameObject* go = GameObject::Create("holder");
  auto* first = go->AddComponent<Marker>();
  auto* second = go->AddComponent<Marker>();
  // Asking for a kind that was never added gives null, not an error.
  EXPECT_EQ(ComponentStorage::GetElement<Marker>(go), nullptr);  // no saver for the kind yet
  ComponentStorage::Add(first);
  ComponentStorage::Add(second);
  EXPECT_EQ(ComponentStorage::GetElement<Marker>(go), first);
  EXPECT_EQ(ComponentStorage::GetElement<Marker>(second), first);
  // The key is the object's instance id as decimal text; passing the object or a component on it
  // leads to the same entry.
  EXPECT_EQ(ComponentStorage::GetElement<Marker>(std::to_string(go->GetInstanceID())), first);
  ComponentStorage::Remove<Marker>(second);  // stands for its object: removes the entry
  EXPECT_EQ(ComponentStorage::GetElement<Marker>(go), nullptr);
  ComponentStorage::Remove<Marker>("no such id");
}

TEST_F(ConfigTest, ComponentStorageEntryOfADestroyedComponentGivesWay) {
  GameObject* go = GameObject::Create("holder");
  auto* old = go->AddComponent<Marker>();
  ComponentStorage::Add(old);
  // Destroyed without being removed from the storage: the stale entry reads as null and the next
  // Add may replace it.
  Object::DestroyImmediate(old);
  EXPECT_EQ(ComponentStorage::GetElement<Marker>(go), nullptr);
  auto* fresh = go->AddComponent<Marker>();
  ComponentStorage::Add(fresh);
  EXPECT_EQ(ComponentStorage::GetElement<Marker>(go), fresh);
  ComponentStorage::Add(go->AddComponent<Marker>());  // a live entry still keeps the first
  EXPECT_EQ(ComponentStorage::GetElement<Marker>(go), fresh);
  ComponentStorage::Remove<Marker>(go);
}

TEST_F(ConfigTest, TextSaverHasNoText) {
  TextSaver saver;
  EXPECT_EQ(saver.GetText(true), "");
  EXPECT_EQ(saver.GetText(false), "");
}

class MarkerProvider : public ComponentProvider<Marker> {
 public:
  const std::vector<Ref<Marker>>& Components() const override { return _markers; }
  std::vector<Ref<Marker>> _markers;

 protected:
  // Reset hands its result over here, and the test reads it back through Components().
  void SetComponents(std::vector<Ref<Marker>> value) override { _markers = std::move(value); }
};

TEST_F(ConfigTest, ProviderResetListsDescendantsDepthFirst) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root->transform);
  GameObject* a1 = GameObject::Create("a1", a->transform);
  GameObject* b = GameObject::Create("b", root->transform);
  // An inactive child must be listed too.
  b->SetActive(false);
  auto* provider = root->AddComponent<MarkerProvider>();
  // Braced initialisers run left to right. Depth-first order puts a1 before b, where breadth-first
  // would swap them; the root's own component comes first.
  Marker* expected[] = {root->AddComponent<Marker>(), a->AddComponent<Marker>(),
                        a1->AddComponent<Marker>(), b->AddComponent<Marker>()};
  GameObject::Create("outside")->AddComponent<Marker>();
  provider->Reset();
  ASSERT_EQ(provider->Components().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(provider->Components()[i].get(), expected[i]);
}

}  // namespace
}  // namespace aegis::testing
