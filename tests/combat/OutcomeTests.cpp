// The fire director, the outcome checkers and the combat displays.
#include <gtest/gtest.h>

#include "combat/AliveUnitsCount.h"
#include "combat/AllUnitDeathChecker.h"
#include "combat/BossMarker.h"
#include "combat/BossSlider.h"
#include "combat/CombatTestSupport.h"
#include "combat/EnemyAnimator.h"
#include "combat/Game.h"
#include "combat/HealthProgressbar.h"
#include "combat/PlayerAnimator.h"
#include "combat/PlayerStats.h"
#include "combat/UnitEnemy.h"
#include "control/MoveInPoints.h"
#include "control/PlayerMovement.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/Params.h"
#include "platform/assets/Validator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace aegis {
namespace {

using testing::AddUnit;
using testing::TestWorld;

// A started level: GameLogic over a one-level catalogue, no popups (so it starts at once).
struct LevelRig {
  TestWorld world;
  testing::TempAssets files;
  testing::TempDataFolder data;
  Log::Capture quiet;
  GameLogic* logic = nullptr;
  std::vector<bool> verdicts;
  Event<bool, const std::string&>::Token token = 0;

  // The subscription comes before the first step, so verdicts given from the start of the level
  // onward are recorded.
  LevelRig() {
    testing::WriteSimpleLevels(files, 0, 1);
    GameObject::Create("Params")->AddComponent<Params>();
    logic = GameObject::Create("GameLogic")->AddComponent<GameLogic>();
    token = GameLogic::VerdictGiven.Add(
        [this](bool win, const std::string&) { verdicts.push_back(win); });
    world.Step();
  }
  // VerdictGiven is static and outlives the rig, while its handler holds this; left in place, it
  // would write into a destroyed vector at the next verdict.
  ~LevelRig() { GameLogic::VerdictGiven.Remove(token); }
};

// A checker over `count` units of one side, each a child holder.
AllUnitDeathChecker* MakeChecker(bool loseOrWin, int count, std::vector<Health*>& healths,
                                 int decorations = 0) {
  GameObject* root = GameObject::Create(loseOrWin ? "Civilians" : "Enemies");
  // The root stays inactive until the units are in place and LoseOrWin is set, so the checker
  // wakes with its final children and side.
  root->SetActive(false);
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Unit", root->transform);
    Unit* u = AddUnit(go, 1, !loseOrWin);
    // AddUnit leaves the object switched on, so it is switched off again to let the holder get its
    // unit before waking.
    go->SetActive(false);
    UnitHolder* h;
    if (loseOrWin) {
      auto* c = go->AddComponent<CivilHuman>();
      // CivilHuman has a unit field of its own besides the holder's _unit, and both must point at
      // the same unit.
      c->unit = u;
      h = c;
    } else {
      h = go->AddComponent<EnemyTerrorist>();
    }
    h->_unit = u;
    go->SetActive(true);
    healths.push_back(u->health.get());
  }
  // Plain children without a holder, there to show that the checker does not count them as units.
  for (int i = 0; i < decorations; ++i) GameObject::Create("Decoration", root->transform);
  auto* checker = root->AddComponent<AllUnitDeathChecker>();
  checker->LoseOrWin = loseOrWin;
  root->SetActive(true);
  return checker;
}

TEST(Combat, CheckerReportsOnceWhenItsLastUnitDies) {
  LevelRig rig;
  ASSERT_TRUE(rig.logic->IsStarted());
  std::vector<Health*> enemies;
  MakeChecker(false, 2, enemies);
  enemies[0]->DealDamage(1);
  EXPECT_TRUE(rig.verdicts.empty());
  // Units from MakeChecker have one hit point, so each of these hits is a kill. The first leaves
  // one enemy standing and must give no verdict.
  enemies[1]->DealDamage(1);
  enemies[1]->DealDamage(1);  // more damage events after the verdict
  // Comparing the whole vector checks the value and the count together: a second verdict from the
  // extra hit would make it {true, true}.
  EXPECT_EQ(rig.verdicts, std::vector<bool>{true});
}

TEST(Combat, CiviliansCheckerCountsHoldersOnlyAndFailsTheLevel) {
  LevelRig rig;
  std::vector<Health*> civs;
  // Four holders and one decoration make five children, of which four must be counted.
  AllUnitDeathChecker* checker = MakeChecker(true, 4, civs, 1);
  EXPECT_EQ(checker->_humans.size(), 4u);
  GameObject* label = GameObject::Create("Label");
  label->SetActive(false);
  auto* text = label->AddComponent<Text>();
  label->AddComponent<AliveUnitsCount>();
  // The label reads the count as it is enabled, so the text is checked without a step in between.
  label->SetActive(true);
  EXPECT_EQ(text->text, "alive units:4");
  for (Health* h : civs) h->DealDamage(1);
  EXPECT_EQ(rig.verdicts, std::vector<bool>{false});
}

TEST(Combat, FireSequenceUsesTheFirstEntryCoveringTheLivingEnemies) {
  TestWorld world;
  auto* game = GameObject::Create("Game")->AddComponent<Game>();
  // Each entry is a number of living enemies and the delay used up to that number. With 3 alive,
  // the entry for 2 is too small and the entry for 5 applies; 6 exceeds both, and the last entry
  // is expected to serve.
  game->fireSequenceInfos = {{2, 1.f}, {5, 0.5f}};
  std::vector<Health*> hs;
  for (int i = 0; i < 6; ++i) {
    Unit* u = AddUnit(GameObject::Create("Enemy"), 1, true);
    game->enemiesUnits.push_back(u);
    hs.push_back(u->health.get());
  }
  // living enemies → delay
  const std::vector<std::pair<int, float>> rows = {
      {6, 0.5f}, {5, 0.5f}, {3, 0.5f}, {2, 1.f}, {1, 1.f}};
  int alive = 6;
  // The rows must run from most to fewest, since the loop can lower alive but not raise it.
  // Enemies die from the back of the list, and a row equal to the current count kills nobody.
  for (auto [count, delay] : rows) {
    while (alive > count) hs[static_cast<std::size_t>(--alive)]->DealDamage(1);
    EXPECT_FLOAT_EQ(game->GetCurrentFireSequence()->shootDelay, delay) << count << " alive";
  }
  game->fireSequenceInfos.clear();
  EXPECT_EQ(game->GetCurrentFireSequence(), nullptr);
}

// A level with one enemy (two ready guns and a hidden one) and one civilian.
struct DirectorRig : LevelRig {
  Game* game;
  std::vector<int> shots;  // per gun

  // The LevelRig base has already started the level when this body runs. The civilian, the stats
  // and the shield come before the enemy, and Game comes last, so the director's first step finds
  // both sides in place.
  explicit DirectorRig(float chance) {
    std::vector<Health*> civs;
    AllUnitDeathChecker* checker = MakeChecker(true, 1, civs);
    GameObject* stats = GameObject::Create("Stats");
    stats->SetActive(false);
    auto* ps = stats->AddComponent<PlayerStats>();
    // Set while the stats object is inactive, so that it wakes with the civilians' holder known.
    ps->civilsHumansHolder = checker->transform;
    stats->SetActive(true);
    GameObject* shield = GameObject::Create("Shield");
    shield->AddComponent<PlayerMovement>()->playerStats = ps;

    GameObject* enemy = GameObject::Create("Enemy");
    Unit* u = AddUnit(enemy, 1, true);
    // Off again after AddUnit, so that the enemy wakes with its unit and all three guns assigned.
    enemy->SetActive(false);
    auto* e = enemy->AddComponent<EnemyTerrorist>();
    e->_unit = u;
    for (int i = 0; i < 3; ++i) {
      GameObject* g = GameObject::Create("Gun", enemy->transform);
      e->guns.push_back(g->AddComponent<Gun>());
    }
    enemy->SetActive(true);
    // Hidden after the enemy has woken, which leaves two guns to fire in each volley.
    e->guns[2]->HideCurrentModel();
    shots.assign(3, 0);
    game = GameObject::Create("Game")->AddComponent<Game>();
    game->_changeToShot = chance;
    game->fireSequenceInfos = {{5, 0.5f}};
    world.Step();
  }
  int Volleys() const { return shots[0]; }
};

// The expected shots are worked out by making the director's random draws in advance, then
// rewinding the generator and letting the director make the same ones. A change in the number or
// order of its draws must be repeated in the prediction loop.
TEST(Combat, ShotChanceDecidesEachExpiry) {
  for (float chance : {0.f, 30.f, 100.f}) {
    DirectorRig rig(chance);
    int volleys = 0;
    // Counts one for each gun that fires, so a single volley adds two. OnShot is static and the
    // handler refers to a local, hence its removal before the checks.
    const auto t = Gun::OnShot.Add([&] { ++volleys; });
    // Predict the draws: one per expiry, in [0, 100), fire when chance > r.
    const RandomState state = Random::GetState();
    int expected = 0;
    for (int i = 0; i < 20; ++i) {
      const int r = Random::Range(0, 100);
      // With a chance of 30 the draws 0 to 29 fire, 30 out of 100. Chance 0 cannot fire because r
      // is at least 0, and chance 100 fires each time because r is at most 99.
      if (chance > static_cast<float>(r)) {
        expected += 2;        // two ready guns, the hidden one stays silent
        // With one candidate the pick can give nothing but 0, yet the call still advances the
        // generator. Leaving it out would shift the later draws.
        Random::Range(0, 1);  // the enemy pick
        Random::Range(0, 1);  // the target pick
      }
    }
    // Rewinds to the state before the prediction, so the director starts from the same first draw.
    Random::SetState(state);
    // Twenty delays of 0.5 s and half a delay more, 10.25 s: enough for the twentieth expiry and
    // short of the twenty-first, due around 10.5 s.
    rig.world.StepSeconds(20 * 0.5f + 0.25f);
    Gun::OnShot.Remove(t);
    EXPECT_EQ(volleys, expected) << chance;
    if (chance == 0.f) {
      EXPECT_EQ(volleys, 0);
    }
    // 20 expiries with two guns each give 40. The fixed totals at both ends hold without the
    // prediction, so a mistake shared by it and the director would still show.
    if (chance == 100.f) {
      EXPECT_EQ(volleys, 40);
    }
  }
}

TEST(Combat, PausedDirectorStandsStill) {
  DirectorRig rig(100.f);
  // 0.2 s into a delay of 0.5 s leaves the timer partway through.
  rig.world.StepSeconds(0.2f);
  const float before = rig.game->sequenceFireTimer.currentTime;
  rig.logic->IsPaused = true;
  // Twice the delay, so a timer that kept running would expire here and fire.
  rig.world.StepSeconds(1.f);
  EXPECT_FLOAT_EQ(rig.game->sequenceFireTimer.currentTime, before);
}

TEST(Combat, MissingFireSequenceIsReported) {
  TestWorld world;
  Log::Capture log;
  GameObject* go = GameObject::Create("Game");
  go->SetActive(false);
  // Cleared while the object is inactive, so that Game wakes with an empty list.
  go->AddComponent<Game>()->fireSequenceInfos.clear();
  go->SetActive(true);
  world.Step();
  // The text is matched letter for letter as the game logs it; correcting the spelling on one side
  // alone breaks the test.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Wtf sequnce not found"));
}

TEST(Combat, ProgressbarScalesAndHides) {
  TestWorld world;
  GameObject* root = GameObject::Create("Bar");
  GameObject* bar = GameObject::Create("Fill", root->transform);
  GameObject* bg = GameObject::Create("Bg", root->transform);
  // A starting width other than 1 shows that the fill is relative to the bar's own scale: 50 of
  // 100 gives 2 × 0.5 = 1.
  bar->transform->SetLocalScale({2.f, 1.f, 1.f});
  auto* p = root->AddComponent<Progressbar>();
  p->bar = bar;
  p->barBg = bg;
  // The step lets the component start before it is set up.
  world.Step();
  p->SetupProgressbar(100.f, -1.f);
  EXPECT_FLOAT_EQ(bar->transform->localScale().x, 2.f);
  p->UpdateProgressbar(50.f);
  EXPECT_FLOAT_EQ(bar->transform->localScale().x, 1.f);
  p->UpdateProgressbar(0.f);
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_FALSE(bg->activeSelf());
}

TEST(Combat, HealthBarHidesForOneHitUnitsAndAtDeath) {
  for (int maxHP : {1, 4}) {
    TestWorld world;
    Health* h = testing::AddHealth(GameObject::Create("Unit"), maxHP);
    GameObject* go = GameObject::Create("HealthBar");
    go->SetActive(false);
    go->AddComponent<Progressbar>();
    // Assigned while the object is inactive, so that the bar knows its health when it wakes.
    go->AddComponent<HealthProgressbar>()->_damagable = h;
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(go->activeSelf(), maxHP != 1);
    // The bar of a one-hit unit is already hidden at full health, so there is no later change to
    // check.
    if (maxHP == 1) continue;
    h->DealDamage(4);
    world.Step();
    EXPECT_FALSE(go->activeSelf());
  }
}

TEST(Combat, MoveInPointsWalksBackAndForth) {
  LevelRig rig;
  GameObject* go = GameObject::Create("Walker");
  go->SetActive(false);
  auto* m = go->AddComponent<MoveInPoints>();
  m->_points = {{{0.f, 0.f, 0.f}}, {{1.f, 0.f, 0.f}}, {{2.f, 0.f, 0.f}}};
  // At 0.02 s a step this covers 2 units, more than the gap of 1 between neighbouring points.
  m->_speed = 100.f;  // reaches each point in one step
  go->SetActive(true);
  std::vector<int> order{m->_currentIndex};
  // Records the index only when it changes and stops at nine entries, two full round trips; the
  // limit of 40 frames ends the loop if the walker gets stuck.
  for (int i = 0; i < 40 && order.size() < 9; ++i) {
    rig.world.Step();
    if (m->_currentIndex != order.back()) order.push_back(m->_currentIndex);
  }
  // Each end appears once per turn: after 2 comes 1, not a second 2.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1, 0}));
}

TEST(Combat, MoveInPointsStartsFromTheNearestEndForAFirstIndexOutsideItsPath) {
  // first index → point approached first
  for (auto [first, expected] : {std::pair{7, 2}, std::pair{-3, 0}}) {
    LevelRig rig;
    GameObject* go = GameObject::Create("Walker");
    go->SetActive(false);
    auto* m = go->AddComponent<MoveInPoints>();
    // All three points lie exactly 1 unit from the origin, where the walker stands, so none has a
    // head start.
    m->_points = {{{-1.f, 0.f, 0.f}}, {{0.f, 0.f, 1.f}}, {{1.f, 0.f, 0.f}}};
    m->_speed = 0.5f;  // 0.01 per step: nowhere near any point after one
    m->_firstPointIndex = first;
    go->SetActive(true);
    rig.world.Step();
    const Vector3 target = m->_points[static_cast<std::size_t>(expected)].Position;
    EXPECT_EQ(m->_currentIndex, expected) << first;
    // One short step towards the right point brings the distance just under 1, to about 0.99. A
    // step towards either of the others would leave it above 1.
    EXPECT_LT(Vector3::Distance(go->transform->position(), target), 1.f) << first;
  }
}

TEST(Combat, AliveUnitsCountReadsTheCiviliansCheckerOnlyWhenEnabled) {
  LevelRig rig;
  std::vector<Health*> enemies, civs;
  MakeChecker(false, 3, enemies);  // enabled first: the count must skip it
  MakeChecker(true, 2, civs);
  GameObject* label = GameObject::Create("Label");
  label->SetActive(false);
  auto* text = label->AddComponent<Text>();
  label->AddComponent<AliveUnitsCount>()->prefix = "Civilians: ";
  label->SetActive(true);
  EXPECT_EQ(text->text, "Civilians: 2");
  civs[0]->DealDamage(1);
  // A frame passes with one civilian dead, giving the label the chance to refresh that it must not
  // take.
  rig.world.Step();
  EXPECT_EQ(text->text, "Civilians: 2");  // not refreshed while it stays enabled
  label->SetActive(false);
  label->SetActive(true);
  EXPECT_EQ(text->text, "Civilians: 1");
}

// A boss slider in a started level, and optionally a boss with four hit points.
struct BossRig : LevelRig {
  CanvasGroup* group;
  Image* image;
  GameObject* boss = nullptr;
  Health* hp = nullptr;

  // The slider is handed its group while inactive; the image whose fill the tests read sits on the
  // same object. Without a boss the constructor stops early and leaves boss and hp null.
  explicit BossRig(bool withBoss) {
    GameObject* go = GameObject::Create("BossSlider");
    go->SetActive(false);
    image = go->AddComponent<Image>();
    group = go->AddComponent<CanvasGroup>();
    go->AddComponent<BossSlider>()->_group = group;
    go->SetActive(true);
    if (!withBoss) return;
    boss = GameObject::Create("Boss");
    hp = testing::AddHealth(boss, 4);
    boss->AddComponent<BossMarker>()->HealthMeter = hp;
  }
};

TEST(Combat, BossSliderShowsTheBossHealthFraction) {
  BossRig rig(true);
  rig.world.Step();
  EXPECT_FLOAT_EQ(rig.group->alpha, 1.f);
  EXPECT_FLOAT_EQ(rig.image->fillAmount, 1.f);
  // damage dealt → fill
  const std::pair<int, float> rows[] = {{1, 0.75f}, {2, 0.25f}, {5, 0.f}};  // the last overkills
  for (auto [damage, fill] : rows) {
    rig.hp->DealDamage(damage);
    rig.world.Step();
    EXPECT_FLOAT_EQ(rig.image->fillAmount, fill) << damage;
  }
}

TEST(Combat, BossSliderHidesWithoutABossOrALevelInPlay) {
  struct Row {
    const char* why;
    bool withBoss;
    // A plain function pointer, which the lambdas in the rows convert to because they capture
    // nothing.
    void (*apply)(BossRig&);
  };
  const Row rows[] = {
      {"no boss", false, [](BossRig&) {}},
      {"paused", true, [](BossRig& r) { r.logic->IsPaused = true; }},
      {"level ended", true, [](BossRig& r) { r.logic->LevelWin(); }},
      {"boss destroyed", true, [](BossRig& r) { Object::Destroy(r.boss); }},
  };
  for (const Row& row : rows) {
    BossRig rig(row.withBoss);
    rig.world.Step();
    // Checked before the change is applied, so that in the rows with a boss the slider is known to
    // be visible and its hiding can be put down to that change.
    EXPECT_FLOAT_EQ(rig.group->alpha, row.withBoss ? 1.f : 0.f) << row.why;
    row.apply(rig);
    rig.world.Step(2);  // a destroyed boss is gone at the end of the frame
    EXPECT_FLOAT_EQ(rig.group->alpha, 0.f) << row.why;
  }
}

// States named as the characters' controllers name them; the default plays none of them.
void AddCharacterStates(AnimatorController& c) {
  // Default comes first, so a state name the tests look for shows that the component under test
  // asked for it.
  for (const char* name :
       {"Default", "Shooting", "ShootingRun", "BossShooting", "BossShootingWalk", "Idle", "Run"})
    c.states.push_back(AnimatorState{name, {}, 1.f, {}, {}});
}

TEST(Combat, EnemyAnimatorPlaysTheShootingStateOfItsKind) {
  struct Row {
    bool isBoss;
    const char* standing;
    const char* moving;
  };
  const Row rows[] = {{false, "Shooting", "ShootingRun"},
                      {true, "BossShooting", "BossShootingWalk"}};
  for (const Row& row : rows) {
    // Components on one object can wake in the order they were added, so the enemy must find its
    // animator whether that was added before or after it.
    for (bool animatorFirst : {true, false}) {  // either order of the two on the object
      TestWorld world;
      AnimatorController states;
      AddCharacterStates(states);
      GameObject* go = GameObject::Create("Enemy");
      go->SetActive(false);
      Animator* animator = nullptr;
      if (animatorFirst) animator = go->AddComponent<Animator>();
      auto* enemy = go->AddComponent<EnemyAnimator>();
      enemy->IsBoss = row.isBoss;
      if (!animatorFirst) animator = go->AddComponent<Animator>();
      // Assigned while the object is inactive, so that both components wake with the states
      // available.
      animator->controller = &states;
      go->SetActive(true);
      world.Step();
      EXPECT_EQ(animator->GetCurrentStateName(), row.standing) << animatorFirst;
      enemy->SetIsMove(true);
      world.Step();
      EXPECT_EQ(animator->GetCurrentStateName(), row.moving) << animatorFirst;
      enemy->SetIsMove(false);
      // No step runs after SetIsMove(false), so the call itself must switch the state back.
      EXPECT_EQ(animator->GetCurrentStateName(), row.standing) << animatorFirst;
    }
  }
}

// Reports whatever the test last wrote to moving, which lets the test drive the animation without
// input or physics.
class ScriptedMover : public MovementBase {
 public:
  bool moving = false;
  bool GetIsMoving() override { return moving; }
};

TEST(Combat, PlayerAnimatorRunsWhileItsMoverMoves) {
  TestWorld world;
  AnimatorController states;
  AddCharacterStates(states);
  GameObject* go = GameObject::Create("Player");
  auto* animator = go->AddComponent<Animator>();
  animator->controller = &states;
  auto* mover = go->AddComponent<ScriptedMover>();
  auto* player = go->AddComponent<PlayerAnimator>();
  player->animator = animator;
  player->_observedMovement = mover;
  // mover moving → state after that frame
  const std::pair<bool, const char*> rows[] = {
      {false, "Idle"}, {true, "Run"}, {true, "Run"}, {false, "Idle"}};
  for (auto [moving, state] : rows) {
    mover->moving = moving;
    world.Step();
    EXPECT_EQ(animator->GetCurrentStateName(), state) << moving;
  }
}

// The validator checks stored numbers against what the game can run with, and finds an outcome
// checker that can never give a verdict; each is one line naming file, object, class and field.
TEST(CombatValidate, ReportsNumbersOutOfRangeAndACheckerWithoutUnits) {
  // Each entry is the start of a message, so it may stop where the wording after the value does
  // not matter, as in "scale: 0".
  const char* expected[] = {
      ("Configs/PhysicsSettings.json: PhysicsSettings solverIterations: 2000000000 is outside "
       "[1, 100]"),
      "Templates/Level.json: 'Level/Enemies' AllUnitDeathChecker has no units under it",
      "Templates/Level.json: 'Level/Cam' Camera fieldOfView: 0 is outside (0, 179]",
      "Templates/Level.json: 'Level/Far' Camera farClipPlane: 1",
      "Templates/Level.json: 'Level/Ball' SphereCollider radius: -1 is outside (0, 10000]",
      "Templates/Level.json: 'Level/Flat' Transform scale: 0",
  };
  Log::Capture log;
  // The result is 1 although six errors are expected, so it is not the number of errors; that is
  // checked separately on the log.
  EXPECT_EQ(ValidateAssets(std::filesystem::path(AEGIS_SOURCE_DIR) / "tests/data/bad_numbers"), 1);
  // An exact count, so an extra error fails the test even when every expected line is found.
  EXPECT_EQ(log.Count(LogLevel::Error), std::size(expected));
  for (const char* line : expected) {
    bool found = false;
    // rfind with position 0 can match only at the start of the message, which makes it a prefix
    // test. The order of the messages does not matter.
    for (const auto& l : log.lines()) found = found || l.message.rfind(line, 0) == 0;
    EXPECT_TRUE(found) << line;
  }
}

}  // namespace
}  // namespace aegis
