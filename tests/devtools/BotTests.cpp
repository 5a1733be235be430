// The bot on the shipped game scene, headless, with a fresh data folder: it must win the first
// tutorial level, its idle mode must never move the shield, and a run must be repeatable from
// its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/PlayerMovement.h"
#include "devtools/Bot.h"
#include "devtools/StateHash.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

struct Verdict {
  bool win = false;
  std::string level;
};

// One run from a clean engine: the game scene with the bot in `mode`, seeded.
class BotRun {
 public:
  BotRun(BotMode mode, std::uint32_t seed) : previousRoot(Resources::Root()) {
    Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
    Prefs::Open(data.dir());
    Random::InitState(seed);
    SceneLoader::Install();
    token = GameLogic::VerdictGiven.Add([this](bool win, const std::string& level) {
      verdicts.push_back({win, level});
    });
    Bot::Enable(mode);
    loaded = SceneManager::LoadSceneNow(SceneManager::BuildList().at(1));
  }
  ~BotRun() {
    Bot::Disable();
    GameLogic::VerdictGiven.Remove(token);
    Resources::SetRoot(previousRoot);
  }
  BotRun(const BotRun&) = delete;
  BotRun& operator=(const BotRun&) = delete;

  bool StepUntilVerdict(float seconds) {
    return world.StepUntil([&] { return !verdicts.empty(); },
                           static_cast<int>(seconds / world.frameTime));
  }

  std::filesystem::path previousRoot;
  TestWorld world;  // the engine is reset before the run is set up, and again after it
  TempDataFolder data;
  bool loaded = false;
  std::vector<Verdict> verdicts;
  int token = 0;
};

struct ModeCase {
  const char* what;
  BotMode mode;
  bool drags;  // wins by moving the shield; else it never moves it
};

class BotOnTutorial : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BotOnTutorial, GivesTheExpectedVerdictOnTheFirstLevel) {
  const ModeCase& c = GetParam();
  Log::Capture log;
  BotRun run(c.mode, 1);
  ASSERT_TRUE(run.loaded);
  ASSERT_TRUE(
      run.world.StepUntil([] { return FindObjectOfType<PlayerMovement>() != nullptr; }, 60));
  const Vector3 start = FindObjectOfType<PlayerMovement>()->transform->position();
  float farthest = 0.f;
  ASSERT_TRUE(run.world.StepUntil(
      [&] {
        if (const PlayerMovement* shield = FindObjectOfType<PlayerMovement>())
          farthest = std::max(farthest, Vector3::Distance(shield->transform->position(), start));
        return !run.verdicts.empty();
      },
      static_cast<int>(180.f / run.world.frameTime)))
      << "no verdict within three minutes of play";
  EXPECT_EQ(run.verdicts.front().level, "Tutorial1");
  if (c.drags) {
    EXPECT_TRUE(run.verdicts.front().win);
    EXPECT_GT(farthest, 1.f);
  } else {
    EXPECT_LT(farthest, 0.01f);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Devtools, BotOnTutorial,
    ::testing::Values(ModeCase{"Play", BotMode::Play, true},    // guards and wins
                      ModeCase{"Idle", BotMode::Idle, false}),  // taps popups, never the shield
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.what); });

// Played in process twice with the engine reset in between (as every test here starts): the
// reset must leave nothing behind that a run depends on, which is what makes runs replayable.
// The run goes through the first level's verdict and into the next level's fight.
TEST(DevtoolsDeterminism, OneSeedEndsInOneStateAndAnotherSeedElsewhere) {
  auto play = [](std::uint32_t seed) {
    BotRun run(BotMode::Play, seed);
    EXPECT_TRUE(run.loaded);
    run.world.StepSeconds(40.f);
    EXPECT_FALSE(run.verdicts.empty()) << "the run never reached a verdict";
    return StateHash();
  };
  const std::string first = play(7);
  EXPECT_EQ(play(7), first);
  EXPECT_NE(play(8), first);
}

}  // namespace
}  // namespace aegis::testing
