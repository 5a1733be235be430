// Stats, recipes and the spells configuration's load check.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/AssetTestSupport.h"
#include "platform/core/Log.h"
#include "spells/SpellTestSupport.h"

namespace aegis {
namespace {

using namespace testing;

// Pins the values a stat has when the config leaves it out, and that delays and lifetimes are
// stored in milliseconds but read in seconds: 250 gives 0.25.
TEST(Spells, StatDefaultsAndUnits) {
  StatBase s;
  EXPECT_EQ(s.ScaleMultiplay(), 1.f);
  EXPECT_EQ(s.CircularDistance(), 10.f);
  EXPECT_EQ(s.CubicDistanceOffset(), Vector2(0, 2.5f));
  EXPECT_EQ(s.Distance(), Vector2(0, 0));
  EXPECT_EQ(s.Damage() + s.BulletCount() + s._shotDelayInMiliSecond, 0);
  s._shotDelayInMiliSecond = 250;
  EXPECT_FLOAT_EQ(s.ShotDelay(), 0.25f);
  SteamStat steam;
  steam._lifetimeInMilisecond = 1500;
  EXPECT_FLOAT_EQ(steam.Lifetime(), 1.5f);
}

// A recipe step that names its element directly.
SpellCraft Pickup(PickupType t) {
  auto m = std::make_shared<CraftViaPickup>();
  m->PickupType = t;
  return {m};
}
// A recipe step that stands for the whole recipe of another spell, given by its place in the
// config's _spells list.
SpellCraft Via(int index) {
  auto m = std::make_shared<CraftViaSpell>();
  m->SpellIndex = index;
  return {m};
}
// The main element is Water whatever the recipe holds; a test that needs another one sets it
// afterwards.
SpellData Recipe(const char* name, std::vector<SpellCraft> craft) {
  auto d = std::make_shared<SimpleSpellData>();
  d->_craft = std::move(craft);
  return Spell(d, PickupType::Water, name);
}

// C's first step leads to B, which leads to A: Water and Water from A, then Fire from B, three in
// all.
TEST(Spells, RecipesExpandThroughSpellReferences) {
  SpellsConfig config;
  config._spells = {Recipe("A", {Pickup(PickupType::Water), Pickup(PickupType::Water)}),
                    Recipe("B", {Via(0), Pickup(PickupType::Fire)}),
                    Recipe("C", {Via(1), Via(0), {}})};
  using V = std::vector<PickupType>;
  const auto& b = config._spells[1]._spellData->Craft();
  EXPECT_EQ(*b[0].GetBasicElements(config), (V{PickupType::Water, PickupType::Water}));
  EXPECT_EQ(*b[1].GetBasicElements(config), V{PickupType::Fire});
  const auto& c = config._spells[2]._spellData->Craft();
  EXPECT_EQ(c[0].GetBasicElements(config)->size(), 3u);     // duplicates kept
  EXPECT_FALSE(c[2].GetBasicElements(config).has_value());  // no kind: none
}

// A broken recipe must neither recurse forever nor lose its good steps.
TEST(Spells, RecipeCyclesAndBadIndicesStopWithOneLine) {
  SpellsConfig config;
  config._spells = {Recipe("A", {Via(1), Pickup(PickupType::Fire)}), Recipe("B", {Via(0)}),
                    Recipe("C", {Via(9)})};
  Log::Capture log;
  // The step opens B, B opens A, and A's first step would open B again. That is cut with one line
  // naming B, while A's second step still gives Fire.
  const auto a = config._spells[0]._spellData->Craft()[0].GetBasicElements(config);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(*a, std::vector<PickupType>{PickupType::Fire});  // B → A stops at A
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "_spells[1] \"B\""));
  // Cleared so that the check for the bad index cannot be met by a line from the cycle above.
  log.Clear();
  // An index outside the list yields an empty list, unlike a step with no kind, which yields no
  // value at all.
  EXPECT_TRUE(config._spells[2]._spellData->Craft()[0].GetBasicElements(config)->empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "recipe index 9 is outside _spells"));
}

TEST(Spells, MissingStartSpellNamesTheElement) {
  SpellsConfig config;
  config._startSpells = {Recipe("W", {}), Recipe("F", {})};
  // Recipe makes both start spells Water. Changing the second shows that the lookup goes by main
  // element and not by position.
  config._startSpells[1]._mainType = PickupType::Fire;
  EXPECT_EQ(config.GetStartSpell(PickupType::Fire).Name(), "F");
  try {
    config.GetStartSpell(PickupType::Lighting);
    // Reached only if nothing was thrown. An exception of another type is not caught below, so it
    // fails the test as well.
    FAIL() << "no error";
  } catch (const SpellConfigError& e) {
    EXPECT_STREQ(e.what(), "базовый спелл для пикапа Lighting");
  }
}

// One spell entry of the config file, with a weapon template that exists.
std::string Entry(const std::string& name, const std::string& data) {
  // Both arguments are pasted in as they are: data must be complete JSON, such as null or an
  // object, and name must need no escaping.
  return R"({"name": ")" + name + R"(", "_mainType": "Water", "_spellData": )" + data + "}";
}
// The template path must match the Templates/Gun file that each test writes before loading.
const char* kOkData =
    R"({"$type": "SimpleSpellData", "_weaponBaseTemplate": "@Templates/Gun", "_craft": []})";

// Loads one good and one damaged start spell per row. The damaged one costs a single error line
// and is dropped, without taking the good one with it.
TEST(Spells, DamagedConfigEntriesAreReportedAndLeftOut) {
  struct Row {
    const char* what;
    std::string entry;
    const char* message;  // in the one error line, after the file and the spell
  };
  // The good spell is written first, so the damaged one has index 1 in the messages. The files
  // hold no _spells list, so the recipe index 4 has nothing to point to. The angle of 90 is
  // refused at load because a meteor thrown straight up covers no ground.
  const Row rows[] = {
      {"no data", Entry("Bare", "null"), "_startSpells[1] \"Bare\"._spellData: missing"},
      {"no template", Entry("NoGun", R"({"$type": "SimpleSpellData"})"),
       "\"NoGun\"._spellData._weaponBaseTemplate: missing"},
      {"unknown kind", Entry("Odd", R"({"$type": "FrostData"})"), "unknown class FrostData"},
      {"bad stat",
       Entry(
           "Slow",
           R"({"$type": "SimpleSpellData", "_weaponBaseTemplate": "@Templates/Gun", "_stats": {"_shotDelayInMiliSecond": -5}})"),
       "\"Slow\"._spellData._stats._shotDelayInMiliSecond: must be 0 or more"},
      {"meteor angle",
       Entry(
           "Flat",
           R"({"$type": "MeteorData", "_weaponBaseTemplate": "@Templates/Gun", "_stats": {"_angle": 90, "_shotSpeed": 1}})"),
       "\"Flat\"._spellData._stats._angle"},
      {"recipe index",
       Entry(
           "Far",
           R"({"$type": "SimpleSpellData", "_weaponBaseTemplate": "@Templates/Gun", "_craft": [{"_mode": {"$type": "CraftViaSpell", "SpellIndex": 4}}]})"),
       "\"Far\"._spellData._craft[0]._mode.SpellIndex: index 4 is outside _spells"},
  };
  for (const Row& r : rows) {
    // A new world and new files for each row keep one row's config from standing in for the next.
    SpellWorld world;
    TempAssets files;
    files.Write(
        "Templates/Gun",
        R"({"objects": [{"id": "root", "components": [{"$type": "SimpleProjectileWeapon"}]}]})");
    files.Write("Configs/SpellsConfig", R"({"$type": "SpellsConfig", "_startSpells": [)" +
                                            Entry("Good", kOkData) + ", " + r.entry + "]}");
    Log::Capture log;
    SpellsConfig* c = ObjectConfig::GetConfig<SpellsConfig>();
    ASSERT_NE(c, nullptr) << r.what;
    // Exactly one, so a fault must not set off further errors about the same entry.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << r.what;
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].message.find("Configs/SpellsConfig.json"), std::string::npos)
        << log.lines()[0].message;
    EXPECT_TRUE(log.Contains(LogLevel::Error, r.message))
        << r.what << ": " << log.lines()[0].message;
    // The good spell stays; the damaged one is gone.
    ASSERT_EQ(c->StartSpells().size(), 1u) << r.what;
    EXPECT_EQ(c->StartSpells()[0].Name(), "Good");
  }
}

// Ping at index 1 needs Pong at index 2, and Pong needs Ping. Solo, outside the cycle, must stay
// usable.
TEST(Spells, RecipeCycleInTheFileMarksItsSpells) {
  SpellWorld world;
  TempAssets files;
  files.Write(
      "Templates/Gun",
      R"({"objects": [{"id": "root", "components": [{"$type": "SimpleProjectileWeapon"}]}]})");
  const auto via = [](int i) {
    return std::string(
               R"({"$type": "SimpleSpellData", "_weaponBaseTemplate": "@Templates/Gun", "_craft": [{"_mode": {"$type": "CraftViaSpell", "SpellIndex": )") +
           std::to_string(i) + "}}]}";
  };
  files.Write("Configs/SpellsConfig", R"({"$type": "SpellsConfig", "_spells": [)" +
                                          Entry("Solo", kOkData) + ", " + Entry("Ping", via(2)) +
                                          ", " + Entry("Pong", via(1)) + "]}");
  Log::Capture log;
  SpellsConfig* c = ObjectConfig::GetConfig<SpellsConfig>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);  // one line per spell of the cycle
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "_spells[1] \"Ping\"._spellData._craft: the recipe leads back"));
  EXPECT_TRUE(c->IsUsable(0));
  EXPECT_FALSE(c->IsUsable(1));
  EXPECT_FALSE(c->IsUsable(2));
  // Index 3 is one past the last spell: the answer is false, not a read beyond the list.
  EXPECT_FALSE(c->IsUsable(3));
}

}  // namespace
}  // namespace aegis
