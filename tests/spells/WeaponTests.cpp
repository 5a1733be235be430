// Weapon reload, aim and emit; projectiles' range box, sides and hit effects.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "spells/SpellTestSupport.h"

namespace aegis {
namespace {

using namespace testing;

// Plain stats with the delay in milliseconds. The box gives full width and depth around the
// shooter, so 20 by 20 reaches 10 to each side.
std::shared_ptr<SimpleSpellData> Stats(int bullets, int delayMs, Vector2 box = {20, 20},
                                       float speed = 10.f) {
  return Data<SimpleSpellData>([&](StatBase& s) {
    s._bulletCount = bullets;
    s._shotDelayInMiliSecond = delayMs;
    s._cubicDistance = box;
    s._shotSpeed = speed;
    s._damage = 2;
  });
}

// A weapon with its projectile template set but not yet in use, so tests can add their handlers
// before OnStartUse and StartShot.
SimpleProjectileWeapon* Weapon(const SpellData& spell, const Vector3& at = {}) {
  auto* w = MakeWeapon<SimpleProjectileWeapon>(spell, at);
  w->_projectileTemplate = ProjectileTemplate<SimpleProjectile>();
  return w;
}

TEST(Spells, WeaponFiresOncePerDelayAndSpendsAmmunition) {
  SpellWorld world;
  // Three hits of 2 take 6 of its 10 HP, so the target stays alive and aimable through all the
  // shots.
  Target({0, 0, 8});
  SimpleProjectileWeapon* w = Weapon(Spell(Stats(3, 500)));
  std::vector<float> shots;
  std::vector<int> counts;
  w->OnShot.Add([&] { shots.push_back(Time::timeSinceLevelLoad); });
  // Added before OnStartUse, because loading the weapon already raises the first event, with 3.
  w->OnBulletCountChange.Add([&](int c) { counts.push_back(c); });
  w->OnStartUse();
  w->StartShot();
  world.StepSeconds(1.6f);
  ASSERT_EQ(shots.size(), 3u);
  // Each on the first physics step after its wait: a step or two late per round.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(shots[static_cast<std::size_t>(i)], 0.5f * (i + 1), 0.03f * (i + 1));
  EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 0}));  // the start load, then one per shot
  EXPECT_EQ(w->BulletCount(), 0);
}

// Takes away one condition at a time: first no target, then a dead one, then a living one while
// the weapon is not shooting. The same weapon then fires, which shows that nothing else held it
// back.
TEST(Spells, NoShotWithoutShootingOrWithoutTarget) {
  SpellWorld world;
  SimpleProjectileWeapon* w = Weapon(Spell(Stats(5, 100)));
  int shots = 0;
  w->OnShot.Add([&] { ++shots; });
  w->OnStartUse();
  w->StartShot();
  world.StepSeconds(0.5f);  // nobody in range: no shot, no ammunition spent
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(w->BulletCount(), 5);
  Damageable* dead = Target({0, 0, 3});
  dead->Kill();
  world.StepSeconds(0.5f);
  EXPECT_EQ(shots, 0);
  Target({0, 0, 4});
  w->EndShot();
  world.StepSeconds(0.5f);
  EXPECT_EQ(shots, 0);
  w->StartShot();  // the reload is long over: the first shot comes at once
  world.Step(2);
  EXPECT_EQ(shots, 1);
}

TEST(Spells, AimsAtTheNearestLivingEnemyInsideTheBox) {
  struct Row {
    const char* what;
    std::vector<Vector3> enemies;
    Vector2 box;
    Vector3 wantDir;
  };
  // Half the box counts on each side: {4, 20} reaches 2 across and 10 in depth. So 2.01 is out, 2
  // is in and -10.5 is out. The enemy at (-1.5, 0, 9) is about 9.124 away, giving -0.1644 and
  // 0.9864. For (0, 3, 4) the height is dropped, leaving straight ahead.
  const Row rows[] = {
      {"equal distance: the first listed", {{3, 0, 0}, {-3, 0, 0}}, {8, 8}, {1, 0, 0}},
      {"just outside the box width, though nearer", {{2.01f, 0, 0}, {0, 0, 8}}, {4, 20}, {0, 0, 1}},
      {"on the box edge counts", {{2, 0, 0}, {0, 0, 8}}, {4, 20}, {1, 0, 0}},
      {"out of the box depth",
       {{0, 0, -10.5f}, {-1.5f, 0, 9}},
       {4, 20},
       {-0.164399f, 0, 0.986394f}},
      {"direction on the ground plane", {{0, 3, 4}}, {4, 20}, {0, 0, 1}},
  };
  for (const Row& r : rows) {
    SpellWorld world;
    for (const Vector3& e : r.enemies) Target(e);
    // A delay of 50 ms lets a shot, and with it the aim, happen within the 0.1 s simulated below.
    SimpleProjectileWeapon* w = Weapon(Spell(Stats(5, 50, r.box)));
    w->OnStartUse();
    w->StartShot();
    world.StepSeconds(0.1f);
    EXPECT_EQ(w->LastDirection(), r.wantDir) << r.what;
  }
}

// Ten frames of three physics steps make 30 steps, hence the upper bound of 30 shots.
TEST(Spells, ZeroDelayFiresAtMostOncePerPhysicsStep) {
  SpellWorld world;
  world.frameTime = Time::fixedDeltaTime * 3;  // three steps a frame
  // Thirty hits of 2 take at most 60 of its 1000 HP, and the load is 1000 rounds, so neither runs
  // out and hides the limit.
  Target({0, 0, 8}, Team::Enemy, 1000);
  SimpleProjectileWeapon* w = Weapon(Spell(Stats(1000, 0)));
  int shots = 0;
  w->OnShot.Add([&] { ++shots; });
  w->OnStartUse();
  w->StartShot();
  world.Step(10);
  EXPECT_GT(shots, 0);
  EXPECT_LE(shots, 30);
}

// Water data does not fit this weapon. The delay is left at zero, so it could try on each step of
// the half second; one error line shows that the complaint is not repeated.
TEST(Spells, WrongSpellDataLogsOnceAndNeverShoots) {
  SpellWorld world;
  Target({0, 0, 5});
  auto water = Data<WaterData>([](WaterStat& s) {
    s._bulletCount = 5;
    s._cubicDistance = {20, 20};
  });
  Log::Capture log;
  SimpleProjectileWeapon* w = Weapon(Spell(water, PickupType::Water, "Wet"));
  int shots = 0;
  w->OnShot.Add([&] { ++shots; });
  w->OnStartUse();
  w->StartShot();
  world.StepSeconds(0.5f);
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not SimpleSpellData"));
}

// Ten or so shots fit into the second at 100 ms each. Five is already more than the 2 loaded, and
// not even the start load raises a count event.
TEST(Spells, InfinityAmmunitionNeverCountsDown) {
  SpellWorld world;
  Target({0, 0, 8});
  SpellData spell = Spell(Stats(2, 100));
  spell._isInfinityAmmo = true;
  SimpleProjectileWeapon* w = Weapon(spell);
  int events = 0, shots = 0;
  w->OnBulletCountChange.Add([&](int) { ++events; });
  w->OnShot.Add([&] { ++shots; });
  w->OnStartUse();
  w->StartShot();
  world.StepSeconds(1.f);
  EXPECT_GE(shots, 5);
  EXPECT_EQ(events, 0);
}

// A projectile fired by hand with the given stats.
SimpleProjectile* Fire(const std::shared_ptr<SimpleSpellData>& data, Team team, Vector3 at = {},
                       GameObject* hitTemplate = nullptr) {
  SimpleProjectile* original = ProjectileTemplate<SimpleProjectile>();
  // Set on the template before the copy is made, so that the copy carries it.
  original->_hitTemplate = hitTemplate;
  SimpleProjectile* p = Instantiate(original, at, Quaternion::identity);
  p->InitBase(team, &data->Stats(), data, nullptr);
  // The damage is given here as 3 and not taken from the stats, which hold 2, so a hit leaves 7 of
  // 10 HP.
  p->Init(3, true);
  return p;
}

TEST(Spells, ProjectileRecordsItsStartAndDiesOutsideItsBox) {
  SpellWorld world;
  auto data = Stats(1, 0, {0, 0}, 5.f);
  Ref<SimpleProjectile> ref(Fire(data, Team::Player, {1, 2, 3}));
  world.Step();  // its first moving step leaves a box of no size: gone at the frame's end
  EXPECT_FALSE(ref);

  // Shots made inside a physics step move before their Start; the box still centres on the
  // spot they were made at.
  auto wide = Stats(1000, 0, {4, 40}, 5.f);
  SimpleProjectileWeapon* w = Weapon(Spell(wide), {1, 0, 3});
  Target({1, 0, 20}, Team::Enemy, 100);
  SimpleProjectile* first = nullptr;
  // Remembers the first projectile at the moment it is made. The one fired above is already gone,
  // so the search cannot return it.
  w->OnShot.Add([&] {
    if (!first) first = FindObjectOfType<SimpleProjectile>();
    w->EndShot();
  });
  w->OnStartUse();
  w->StartShot();
  world.Step(2);
  ASSERT_NE(first, nullptr);
  Ref<SimpleProjectile> q(first);
  world.StepSeconds(1.f);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->StartPos(), Vector3(1, 0, 3));
  // Made at z 3 with speed 5, it is at about 8 after one second. The tolerance covers the steps
  // already run before the clock started.
  EXPECT_NEAR(q->transform->position().z, 8.f, 0.2f);
  EXPECT_NEAR(q->CoveredDistance(), 5.f, 0.2f);
  world.StepSeconds(3.f);  // 20 deep each way: out of its box by now
  EXPECT_FALSE(q);
}

// A side spares its own members, but Neitral is not spared by Neitral. A projectile that meets its
// own side is not used up either.
TEST(Spells, ProjectileHitsOtherSidesOnly) {
  struct Row {
    Team shooter, target;
    bool hit;
  };
  const Row rows[] = {{Team::Enemy, Team::Enemy, false},
                      {Team::Enemy, Team::Player, true},
                      {Team::Enemy, Team::Neitral, true},
                      {Team::Neitral, Team::Neitral, true}};
  for (const Row& r : rows) {
    SpellWorld world;
    Damageable* d = Target({0, 0, 10}, r.target);
    SimpleProjectile* p = Fire(Stats(1, 0), r.shooter);
    // The contact is delivered by hand while the target is 10 away, so no physics contact can add
    // a second hit.
    p->OnTriggerEnter(d->GetComponent<SphereCollider>());
    EXPECT_EQ(d->HP(), r.hit ? 7 : 10) << static_cast<int>(r.shooter) << static_cast<int>(r.target);
    EXPECT_EQ(p->gameObject->IsDestroyRequested(), r.hit);
  }
}

TEST(Spells, OneHitEffectPerHitAndOneWhereAMissEnds) {
  SpellWorld world;
  GameObject* fx = TemplateObject("Fx");
  // Counts the effect copies in the active scene; the template lives in the template store and is
  // not among them.
  const auto effects = [] {
    int n = 0;
    for (GameObject* g : SceneManager::GetActiveScene()->GetRootGameObjects())
      n += g->GetName() == "Fx";
    return n;
  };
  // With no speed and a wide box the projectile cannot leave its range, so the hit is what ends
  // it.
  auto data = Stats(1, 0, {20, 20}, 0.f);
  Damageable* d = Target({0, 0, 0});
  SimpleProjectile* hit = Fire(data, Team::Player, {}, fx);
  hit->OnTriggerEnter(d->GetComponent<SphereCollider>());
  // The projectile still exists until the step ends. A second accepted hit would leave 4 HP and
  // two effects.
  hit->OnTriggerEnter(d->GetComponent<SphereCollider>());  // a second contact the same step
  world.Step();
  EXPECT_EQ(d->HP(), 7);
  EXPECT_EQ(effects(), 1);

  // The box has no size, so its first move ends it with no target hit. That adds one effect to the
  // one already there.
  SimpleProjectile* miss = Fire(Stats(1, 0, {0, 0}, 5.f), Team::Player, {5, 0, 5}, fx);
  (void)miss;
  world.Step(2);
  EXPECT_EQ(effects(), 2);
}

}  // namespace
}  // namespace aegis
