// The Arena scene played by its bot: every spell family gets used, enemies fall, nothing logs
// an error, and equal seeds end in equal states.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "arena/ArenaDirector.h"
#include "arena/ArenaFighter.h"
#include "arena/ArenaOverlay.h"
#include "devtools/ArenaBot.h"
#include "devtools/StateHash.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/services/DataFolder.h"
#include "platform/services/Prefs.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

// Holds plain copies of a run's results, so two runs can be compared after their worlds are gone.
struct ArenaRun {
  std::set<std::string> families;
  int kills = 0;
  std::string hash, overlay;
  std::size_t errors = 0;
};

// Plays one whole run from a new world to full teardown. The data folder, preferences, asset root
// and random seed are set before the scene loads, so that loading already sees them.
ArenaRun Play(std::uint64_t seed, float seconds) {
  ArenaRun r;
  testing::TestWorld world;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("aegis-arena-" + std::to_string(seed));
  DataFolder::SetOverride(dir);
  Prefs::Open(dir);
  Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
  Random::InitState(seed);
  SceneLoader::Install();
  Input::Init(true);
  // Capturing starts before the load, so errors logged while the scene loads count too.
  Log::Capture log;
  ArenaBot::Enable();
  EXPECT_TRUE(SceneManager::LoadSceneNow("Arena"));
  ArenaFighter* f = ArenaFighter::Instance.get();
  if (!f) {
    ADD_FAILURE() << "no fighter";
    return r;
  }
  // Both events may pass null, which is skipped; the set keeps one entry per class however often a
  // weapon comes up.
  const auto note = [&r](WeaponBase* w) {
    if (w) r.families.insert(w->GetClass()->name);
  };
  f->collector->OnWeaponChange.Add(note);
  f->collector->OnSetActiveSpell.Add(note);
  world.StepSeconds(seconds);
  // The results are read while the scene is still alive, ahead of the reset below.
  r.kills = ArenaDirector::Instance ? ArenaDirector::Instance->Kills() : 0;
  r.overlay = ArenaOverlay::Describe();
  r.hash = StateHash();
  r.errors = log.Count(LogLevel::Error);
  for (const auto& line : log.lines())
    if (line.level == LogLevel::Error) ADD_FAILURE() << line.message;
  ArenaBot::Disable();
  Input::Shutdown();
  Engine::Reset();
  Prefs::Close();
  DataFolder::SetOverride({});
  std::error_code ec;
  // The folder's name depends on the seed alone, so removing it lets a second run with the same
  // seed start without the first one's saved data. The error code keeps a failed removal from
  // throwing.
  std::filesystem::remove_all(dir, ec);
  return r;
}

TEST(Arena, BotUsesEveryFamilyAndRunsRepeat) {
  const ArenaRun a = Play(5, 75.f);
  const std::set<std::string> all = {
      "WaterWeapon",    "WaterCascadeWeapon", "SteamProjectileWeapon", "MeteorWeapon",
      "LightingWeapon", "CirculImpulsWeapon", "LaserWeapon",           "LightingAirStrikeWeapon"};
  // Compares whole sets, so a missing family fails the test and so does an unexpected one.
  EXPECT_EQ(a.families, all);
  EXPECT_GT(a.kills, 10);
  EXPECT_EQ(a.errors, 0u);
  EXPECT_NE(a.overlay.find("Queue:"), std::string::npos);
  EXPECT_NE(a.overlay.find("Weapon: "), std::string::npos);
  // The repeat runs in the same process, so state that leaks past the teardown in Play can also
  // show up as a different hash.
  const ArenaRun b = Play(5, 75.f);
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.kills, b.kills);
}

}  // namespace
}  // namespace aegis
