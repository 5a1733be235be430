// The bot on the shipped game scene, headless, with a fresh data folder: it must win the first
// tutorial level, its idle mode must never move the shield, and a run must be repeatable from
// its seed. The human-like mode keeps to its reaction time and finger speed against a scripted
// shot, and brings every level of the catalogue to a verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/BulletProjectile.h"
#include "combat/BulletTarget.h"
#include "combat/BulletsReflector.h"
#include "combat/CivilHuman.h"
#include "combat/Game.h"
#include "combat/Gun.h"
#include "combat/PlayerStats.h"
#include "combat/UnitEnemy.h"
#include "config/ConfigHandler.h"
#include "config/LevelsConfig.h"
#include "control/PlayerMovement.h"
#include "devtools/Bot.h"
#include "devtools/LevelRun.h"
#include "devtools/StateHash.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/Params.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/TestWorld.h"
#include "world/DynamicObstacle.h"

namespace aegis::testing {
namespace {

struct Verdict {
  bool win = false;
  std::string level;
};

// One run from a clean engine: the game scene with the bot in `mode`, seeded, at `level` of the
// catalogue (empty: where a first launch starts).
class BotRun {
 public:
  BotRun(BotMode mode, std::uint32_t seed, const std::string& level = "")
      : previousRoot(Resources::Root()) {
    Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
    Prefs::Open(data.dir());
    std::string error;
    placed = level.empty() || PlaceProgressAt(level, error);
    EXPECT_TRUE(placed) << error;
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
  bool placed = false;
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

// The catalogue's names, tutorial first, read the way the game reads them.
std::vector<std::string> Catalogue(bool mainOnly = false) {
  TestWorld world;
  const std::filesystem::path previous = Resources::Root();
  Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
  std::vector<std::string> names = CatalogueLevels();
  if (mainOnly)
    names.erase(names.begin(),
                names.begin() + static_cast<long>(std::min(
                                    names.size(), ConfigHandler::Levels()->tutorial.size())));
  Resources::SetRoot(previous);
  return names;
}

// Nothing a bullet stops at or turns on (a crate, the shield) but `to` itself is on the line
// from the gun's muzzle to `to`, at the muzzle's height.
bool ClearLine(const Gun& gun, const CivilHuman& to) {
  const Vector3 from =
      gun.bulletSpawnPosTrans ? gun.bulletSpawnPosTrans->position() : gun.transform->position();
  Vector3 at = to.transform->position();
  at.y = from.y;
  RaycastHit hits[32];
  const int n = Physics::RaycastNonAlloc(from, (at - from).normalized(), hits,
                                         Vector3::Distance(from, at) + 1.f, Physics::AllLayers,
                                         QueryTriggerInteraction::Ignore);
  const RaycastHit* first = nullptr;
  for (int i = 0; i < n; ++i) {
    const Collider* c = hits[i].collider.get();
    if (!c || !(c->GetComponentInParent<BulletTarget>() || c->GetComponent<BulletsReflector>()))
      continue;  // a wall of the yard: bullets fly through
    if (!first || hits[i].distance < first->distance) first = &hits[i];
  }
  return first && first->collider->GetComponentInParent<CivilHuman>() == &to;
}

struct LimitCase {
  const char* what;
  BotMode mode;
  bool limited;  // keeps to HumanLimits; else reacts at once and its finger jumps
};

class BotAgainstOneShot : public ::testing::TestWithParam<LimitCase> {};

// With the fire director and the moving cover off, one gunman fires at the civilian farthest
// from the shield. The pointer is sampled every frame from the moment the bot has settled.
TEST_P(BotAgainstOneShot, ReactsAndDragsWithinItsLimitsAndStillSavesTheCivilian) {
  const LimitCase& c = GetParam();
  const std::vector<std::string> main = Catalogue(true);
  ASSERT_FALSE(main.empty());
  Log::Capture log;
  BotRun run(c.mode, 5, main.front());
  ASSERT_TRUE(run.loaded && run.placed);
  ASSERT_NE(Params::Instance.get(), nullptr);
  Params::Instance->isFireBySequence = false;  // only the test's shot flies
  for (DynamicObstacle* cover : FindObjectsOfType<DynamicObstacle>())
    cover->gameObject->SetActive(false);  // and nothing moves into its way
  ASSERT_TRUE(run.world.StepUntil([] { return GameLogic::Instance->IsPlaying(); }, 600));
  run.world.StepSeconds(2.f);  // the finger comes to the shield and the shield to its post

  PlayerMovement* shield = Game::Instance->PlayerMovement();
  ASSERT_NE(shield, nullptr);
  // The gun and civilian with a clear line between them (no crate, no shield), the civilian as
  // far to the side of the shield as there is one.
  Gun* gun = nullptr;
  CivilHuman* target = nullptr;
  float offside = -1.f;
  for (const Ref<UnitEnemy>& e : UnitEnemy::AllEnemy())
    for (const Ref<Gun>& g : e->guns)
      for (const Ref<CivilHuman>& h : shield->playerStats->civilsHumans) {
        if (!g || !g->isActiveAndEnabled() || !h) continue;
        const float side = std::fabs(h->transform->position().x - shield->transform->position().x);
        if (side > offside && ClearLine(*g, *h)) {
          gun = g.get();
          target = h.get();
          offside = side;
        }
      }
  ASSERT_NE(gun, nullptr) << "no gunman has a clear line to a civilian";

  auto pointer = [] {
    const Vector3 p = Input::mousePosition();
    return Vector2{p.x, p.y};
  };
  const Vector2 rest = pointer();
  gun->Shoot(target->transform);
  float appeared = -1.f, moved = -1.f, fastest = 0.f;
  Vector2 last = rest;
  for (int frame = 0; frame < 4 * 60; ++frame) {
    run.world.Step();
    const float now = Time::unscaledTime;
    if (appeared < 0.f && !FindObjectsOfType<BulletProjectile>().empty()) appeared = now;
    const Vector2 p = pointer();
    if (moved < 0.f && appeared >= 0.f && (p - rest).magnitude() > 1.f) moved = now;
    fastest = std::max(fastest, (p - last).magnitude() / Time::unscaledDeltaTime);
    last = p;
  }
  ASSERT_GE(appeared, 0.f) << "the gun fired nothing";
  ASSERT_GE(moved, 0.f) << "the bot never answered the shot";
  const float reaction = moved - appeared;
  if (c.limited) {
    EXPECT_GE(reaction, HumanLimits::reaction - 1e-3f);
    EXPECT_LE(fastest, HumanLimits::fingerSpeed * 1.001f);
  } else {
    EXPECT_LT(reaction, HumanLimits::reaction);
    EXPECT_GT(fastest, HumanLimits::fingerSpeed);
  }
  EXPECT_LT(reaction, 0.6f);
  EXPECT_FALSE(target->unit->IsDead()) << "the shot got through";
  EXPECT_TRUE(run.verdicts.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Devtools, BotAgainstOneShot,
                         ::testing::Values(LimitCase{"Play", BotMode::Play, false},
                                           LimitCase{"Human", BotMode::Human, true}),
                         [](const ::testing::TestParamInfo<LimitCase>& i) {
                           return std::string(i.param.what);
                         });

class CatalogueUnderHumanBot : public ::testing::TestWithParam<std::uint32_t> {};

// Every level of the catalogue, started where a player who won the ones before meets it, ends
// with a verdict for that level: none stalls with the fight unfinished.
TEST_P(CatalogueUnderHumanBot, EveryShippedLevelEndsWithItsVerdict) {
  const std::vector<std::string> levels = Catalogue();
  ASSERT_FALSE(levels.empty());
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    Log::Capture log;
    BotRun run(BotMode::Human, GetParam(), level);
    ASSERT_TRUE(run.loaded && run.placed);
    ASSERT_TRUE(run.StepUntilVerdict(300.f)) << "no verdict within five minutes of play";
    EXPECT_EQ(run.verdicts.front().level, level);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Devtools, CatalogueUnderHumanBot, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace aegis::testing
