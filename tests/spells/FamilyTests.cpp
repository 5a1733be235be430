// Each spell family's main path and its guard.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/physics/Physics.h"
#include "spells/BeamFamily.h"
#include "spells/BoltFamily.h"
#include "spells/MeteorFamily.h"
#include "spells/SpellTestSupport.h"
#include "spells/WaterFamily.h"

namespace aegis {
namespace {

using namespace testing;

// Every live root object of the active scene with this name.
std::vector<GameObject*> Roots(const std::string& name) {
  // Scans root objects only, so a match sitting under a parent is not found. An object whose
  // destruction was requested but not yet carried out counts as gone, which lets a test ask right
  // after the call that ended it.
  std::vector<GameObject*> out;
  for (GameObject* g : SceneManager::GetActiveScene()->GetRootGameObjects())
    if (g->GetName() == name && !g->IsDestroyRequested()) out.push_back(g);
  return out;
}

// A weapon taken into use and shooting; it stops after its first shot (no collector here
// ends it when its ammunition is spent).
template <class W, class P>
W* Armed(const SpellData& spell, const Vector3& at = {}) {
  // The template and the shot handler go in before StartShot, so the first shot already finds
  // both. The handler captures the pointer by value because w is a local that is gone once this
  // function returns, while the handler lives on in the weapon.
  W* w = MakeWeapon<W>(spell, at);
  w->_projectileTemplate = ProjectileTemplate<P>();
  w->OnShot.Add([w] { w->EndShot(); });
  w->OnStartUse();
  w->StartShot();
  return w;
}

// One water shot at a pushable enemy 5 ahead: 10 HP less 2 damage leaves 8, and the shot's own
// push adds to the repulsion instead of replacing it.
TEST(Spells, WaterHitDamagesAndPushesOnTheGround) {
  SpellWorld world;
  auto data = Data<WaterData>([](WaterStat& s) {
    s._damage = 2;
    s._ragdollVelocity = 1;
    s._punchForce = 4;
    s._shotSpeed = 10;
    s._cubicDistance = {20, 20};
    s._bulletCount = 1;
  });
  Damageable* enemy = Target({0, 0, 5}, Team::Enemy, 10, true);
  Armed<WaterWeapon, WaterProjectile>(Spell(data));
  world.StepSeconds(1.f);
  EXPECT_EQ(enemy->HP(), 8);
  auto* push = enemy->GetComponent<RepulsionDamagableEffect>();
  // The hit's push (1, from the shot's height) and the repulsion (4, flat), decayed a little.
  EXPECT_GT(push->_currentPunchForce.z, 4.f);
  // The two pushes sum to 1 + 4 = 5 before decay. With the lower bound of 4, the window fails if
  // either push is lost or one is applied twice.
  EXPECT_LT(push->_currentPunchForce.z, 5.01f);
  EXPECT_NEAR(push->_currentPunchForce.x, 0.f, 1e-4f);
}

// Four sub-weapons share the circle, so neighbouring shots are 360 / 4 = 90 degrees apart. The
// whole ring is paid for by one round of the cascade.
TEST(Spells, CascadeFiresARingFromWorldForward) {
  SpellWorld world;
  auto data = Data<WaterCascadeData>([](WaterStat& s) {
    s._shotSpeed = 0;
    s._cubicDistance = {20, 20};
    s._bulletCount = 3;
  });
  GameObject* root = GameObject::Create("Cascade");
  // Stays inactive while the sub-weapons are added, so that on activation the cascade already has
  // its full weapons list.
  root->SetActive(false);
  auto* cascade = root->AddComponent<WaterCascadeWeapon>();
  std::vector<WaterWeapon*> subs;
  for (int i = 0; i < 4; ++i) {
    GameObject* child = GameObject::Create("Sub", root->transform);
    auto* sub = child->AddComponent<WaterWeapon>();
    sub->_projectileTemplate = ProjectileTemplate<WaterProjectile>();
    subs.push_back(sub);
    cascade->weapons.emplace_back(sub);
  }
  root->SetActive(true);
  GameObject* owner = GameObject::Create("Owner");
  cascade->Init(owner->AddComponent<Damageable>(), Spell(data));
  cascade->OnStartUse();
  Target({5, 0, 0});  // aimed east: the ring still starts north
  cascade->OnShot.Add([cascade] { cascade->EndShot(); });
  cascade->StartShot();
  world.StepSeconds(0.1f);
  std::vector<Vector3> dirs;
  // The directions are compared by position below, so this relies on the scene listing its roots
  // in the order the shots were made.
  for (GameObject* p : Roots("Projectile")) dirs.push_back(p->transform->forward());
  ASSERT_EQ(dirs.size(), 4u);
  const Vector3 want[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dirs[static_cast<std::size_t>(i)], want[i]) << i;
  // Loaded with 3 and one spent for the ring of four: 3 - 1 = 2, not one round per sub-weapon.
  EXPECT_EQ(cascade->BulletCount(), 2);
  for (WaterWeapon* s : subs) EXPECT_EQ(s->BulletCount(), -1);  // never loaded, one spent
  EXPECT_FALSE(subs[0]->IsAutoShot);
}

TEST(Spells, CascadeRefusesSubWeaponsOfTheWrongKind) {
  SpellWorld world;
  GameObject* root = GameObject::Create("Cascade");
  root->SetActive(false);
  auto* cascade = root->AddComponent<WaterCascadeWeapon>();
  auto* plain =
      GameObject::Create("Plain", root->transform)->AddComponent<SimpleProjectileWeapon>();
  auto* water = GameObject::Create("Water", root->transform)->AddComponent<WaterWeapon>();
  // One entry of the wrong class, one good and one null. Both bad ones are dropped with an error
  // each, which gives the one entry and two error lines expected below.
  cascade->weapons = {plain, water, nullptr};
  // Capturing starts after the set-up, so the count covers just what OnValidate writes.
  Log::Capture log;
  cascade->OnValidate();
  EXPECT_EQ(cascade->weapons.size(), 1u);
  EXPECT_EQ(cascade->weapons[0].get(), water);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "weapons[0] is a SimpleProjectileWeapon, not a WaterWeapon"));
}

// Builds a steam spell from its two clocks. The lifetime is in milliseconds and belongs to the
// stats; the dispose wait is in seconds and sits on the data itself, so it is set after the stats
// builder has run.
SpellData SteamSpell(int lifetimeMs, float dispose) {
  auto data = Data<SteamData>([&](SteamStat& s) {
    s._lifetimeInMilisecond = lifetimeMs;
    s._distance = 10;
    s._cubicDistance = {20, 20};
    s._bulletCount = 1;
    s._damage = 1;
  });
  data->_disposeTime = dispose;
  return Spell(data);
}

// Each block has its own world and sets the clock it does not test so that it cannot explain the
// result.
TEST(Spells, SteamStaysUntilItsLifeOrItsDisposeIsOver) {
  {
    SpellWorld world;
    Target({0, 0, 5});
    // The 1 s lifetime is checked at 0.5 s and at 1.2 s. The target is there to be shot at; a
    // contact with it would start the 0.3 s dispose wait, and the cloud would already be gone at
    // the first check.
    Armed<SteamProjectileWeapon, SteamProjectile>(SteamSpell(1000, 0.3f));
    world.StepSeconds(0.5f);
    ASSERT_EQ(Roots("Projectile").size(), 1u);
    EXPECT_EQ(Roots("Projectile")[0]->transform->position(), Vector3::zero);  // it does not move
    world.StepSeconds(0.7f);
    EXPECT_TRUE(Roots("Projectile").empty());  // its lifetime is over
  }
  {
    // No lifetime: covered at once and gone, no division by zero.
    SpellWorld world;
    Target({0, 0, 5});
    // The dispose wait of 5 s is far longer than the 0.1 s simulated, so the cloud can be gone
    // only because of its zero lifetime.
    Armed<SteamProjectileWeapon, SteamProjectile>(SteamSpell(0, 5.f));
    world.StepSeconds(0.1f);
    EXPECT_TRUE(Roots("Projectile").empty());
  }
  {
    // A contact starts the dispose wait; the cloud goes on hitting until then.
    SpellWorld world;
    Damageable* a = Target({0, 0, 5});
    // With a life of 60 s, the dispose wait of 0.3 s is what ends the cloud within this block.
    Armed<SteamProjectileWeapon, SteamProjectile>(SteamSpell(60000, 0.3f));
    world.StepSeconds(0.1f);
    auto clouds = Roots("Projectile");
    ASSERT_EQ(clouds.size(), 1u);
    auto* cloud = clouds[0]->GetComponent<SteamProjectile>();
    Damageable* b = Target({0, 0, 0});
    // Contacts are delivered by hand, with no physics step between them or before the HP checks.
    // Each target loses 1 of 10, so the first contact does not use the cloud up.
    cloud->OnTriggerEnter(a->GetComponent<SphereCollider>());
    cloud->OnTriggerEnter(b->GetComponent<SphereCollider>());
    EXPECT_EQ(a->HP(), 9);
    EXPECT_EQ(b->HP(), 9);
    // Longer than the 0.3 s wait that the first contact started.
    world.StepSeconds(0.4f);
    EXPECT_TRUE(Roots("Projectile").empty());
  }
}

// Meteor stats with the launch angle in degrees and the longest throw as parameters. The other
// values are fixed: 4 damage within 1.5 of the impact.
std::shared_ptr<MeteorData> MeteorStatsOf(float angle, float reach) {
  return Data<MeteorData>([&](MeteorStats& s) {
    s._angle = angle;
    s._distance = reach;
    s._shotSpeed = 1;
    s._aoe = 1.5f;
    s._damage = 4;
    s._cubicDistance = {40, 40};
    s._bulletCount = 1;
  });
}

// Launches a meteor by hand, without a weapon. InitMeteor comes last because the arc depends on
// the target and stats handed over before it. The velocity, or the removal when there is no arc,
// is settled when this returns, so tests can check it without a step. The identity rotation makes
// its forward +z.
MeteorProjectile* Meteor(const std::shared_ptr<MeteorData>& data, Transform* target,
                         const Vector3& at = {}) {
  MeteorProjectile* p =
      Instantiate(ProjectileTemplate<MeteorProjectile>(), at, Quaternion::identity);
  p->InitBase(Team::Player, &data->Stats(), data, target);
  p->Init(data->Stats().Damage(), true);
  p->InitMeteor(data->Stats().Angle());
  return p;
}

// A throw over distance d on level ground needs speed sqrt(d * g / sin(2 * angle)). At 45 degrees
// the sine is 1, so 10 units need sqrt(98.1), about 9.9.
TEST(Spells, MeteorArcsToItsTargetOrItsReach) {
  SpellWorld world;
  // Set explicitly because the expected speeds are worked out from this value.
  Physics::SetGravity({0, -9.81f, 0});
  Damageable* near = Target({10, 0, 0});
  MeteorProjectile* m = Meteor(MeteorStatsOf(45, 20), near->transform);
  EXPECT_NEAR(m->_velocity.magnitude(), std::sqrt(10.f * 9.81f), 0.01f);
  EXPECT_GT(m->_velocity.x, 0.f);
  // Beyond the reach: lands that far ahead along its forward.
  Damageable* far = Target({30, 0, 0});
  // The target is 30 away along x but the reach is 8, so the meteor flies 8 along +z instead:
  // sqrt(78.48), about 8.86, with no x part.
  MeteorProjectile* m2 = Meteor(MeteorStatsOf(45, 8), far->transform);
  EXPECT_NEAR(m2->_velocity.magnitude(), std::sqrt(8.f * 9.81f), 0.01f);
  EXPECT_NEAR(m2->_velocity.x, 0.f, 1e-4f);
  EXPECT_GT(m2->_velocity.z, 0.f);
}

// At 90 degrees the meteor goes straight up and covers no ground, so no speed can carry it to a
// target 10 away. Removal is requested during the launch itself, before a step runs.
TEST(Spells, MeteorWithoutTrajectoryIsRemovedWithOneLine) {
  SpellWorld world;
  Damageable* d = Target({10, 0, 0});
  Log::Capture log;
  MeteorProjectile* m = Meteor(MeteorStatsOf(90, 20), d->transform);
  EXPECT_TRUE(m->gameObject->IsDestroyRequested());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no trajectory"));
  world.Step();
  EXPECT_TRUE(Roots("Projectile").empty());
}

// The burst has a radius of 1.5 around the impact near (6, 0, 0). HP of 20 leaves room to tell one
// hit (16) from two (12).
TEST(Spells, MeteorBurstHitsEachDamageableOnce) {
  SpellWorld world;
  Physics::SetGravity({0, -9.81f, 0});
  Damageable* target = Target({6, 0, 0}, Team::Enemy, 20);
  // A second collider on a child: still one hit per burst.
  GameObject* limb = GameObject::Create("Limb", target->transform);
  limb->transform->SetLocalPosition({0.3f, 0, 0});
  limb->AddComponent<SphereCollider>()->SetRadius(0.4f);
  GameObject* body = target->gameObject;
  body->SetActive(false);
  auto* rb = body->AddComponent<Rigidbody>();
  // Kinematic, so gravity does not pull the target from the spot the meteor is aimed at.
  rb->SetIsKinematic(true);
  body->SetActive(true);
  // About 0.7 from the target and so well inside the burst: its team, not its distance, is what
  // spares it.
  Damageable* own = Target({6.5f, 0, 0.5f}, Team::Player, 20);
  Damageable* outside = Target({6, 0, 5}, Team::Enemy, 20);
  MeteorProjectile* m = Meteor(MeteorStatsOf(45, 20), target->transform, {0, 1, 0});
  // The object is destroyed during the steps below, so its end is checked through the Ref and not
  // through the raw pointer.
  Ref<MeteorProjectile> ref(m);
  ASSERT_FALSE(m->gameObject->IsDestroyRequested());
  // A 45-degree arc over 6 units takes about 1.1 s, so 3 s leaves ample time for the landing and
  // the burst.
  world.StepSeconds(3.f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(target->HP(), 16);
  EXPECT_EQ(own->HP(), 20);      // the firing side is protected
  EXPECT_EQ(outside->HP(), 20);  // beyond the burst
}

// Launches a bolt by hand with the given ricochets and ricochet reach. The data is handed back
// through keep so the caller holds it while using the bolt, which is given a pointer into its
// stats.
LightingProjectile* Bolt(int ricochets, float reach, std::shared_ptr<LightingData>& keep,
                         const Vector3& at = {0, 0, 2}) {
  keep = Data<LightingData>([](LightingStat& s) {
    s._damage = 3;
    s._cubicDistance = {40, 40};
  });
  keep->_maxDistanceToRicochet = reach;
  LightingProjectile* p =
      Instantiate(ProjectileTemplate<LightingProjectile>(), at, Quaternion::identity);
  p->InitBase(Team::Player, &keep->Stats(), keep, nullptr);
  p->Init(3, true);
  p->InitLighting(ricochets);
  return p;
}

// Drives the hits by calling OnEnterToTarget directly, so the order of contacts is fixed. Each
// accepted hit takes 3 of 10 HP.
TEST(Spells, BoltRicochetsToTheNextEnemyItHasNotHit) {
  SpellWorld world;
  std::shared_ptr<LightingData> data;
  Damageable* first = Target({0, 0, 2}, Team::Enemy, 10);
  Damageable* second = Target({3, 0, 2}, Team::Enemy, 10);
  Target({20, 0, 2}, Team::Enemy, 10);  // beyond the reach
  // The bolt starts where the first enemy stands. Of the others, one is 3 away and inside the
  // reach of 5, the next is 20 away, so the turn is exactly along +x.
  LightingProjectile* bolt = Bolt(1, 5, data);
  bolt->OnEnterToTarget(first);
  EXPECT_EQ(first->HP(), 7);
  EXPECT_EQ(bolt->transform->forward(), Vector3(1, 0, 0));  // not back at the one it hit
  EXPECT_EQ(bolt->_currentRicochetCount, 0);
  bolt->OnEnterToTarget(first);  // hit already: ignored
  EXPECT_EQ(first->HP(), 7);
  EXPECT_FALSE(bolt->gameObject->IsDestroyRequested());
  bolt->OnEnterToTarget(second);  // the last ricochet: damages and ends
  EXPECT_EQ(second->HP(), 7);
  EXPECT_TRUE(bolt->gameObject->IsDestroyRequested());

  // No ricochets: the first enemy is hit and the bolt ends; nothing in reach: it flies on.
  LightingProjectile* plain = Bolt(0, 5, data);
  plain->OnEnterToTarget(second);
  EXPECT_TRUE(plain->gameObject->IsDestroyRequested());
  // The nearest other enemy is 3 away, beyond the reach of 0.5. With nowhere to turn, the bolt
  // keeps its heading and its two ricochets.
  LightingProjectile* lonely = Bolt(2, 0.5f, data);
  lonely->OnEnterToTarget(first);
  EXPECT_EQ(lonely->transform->forward(), Vector3(0, 0, 1));
  EXPECT_EQ(lonely->_currentRicochetCount, 2);
}

// Life is distance over speed, 2 / 2 = 1 s, although the pulse itself stays where it was made.
TEST(Spells, PulseGrowsInPlaceAndEndsWithItsDistance) {
  SpellWorld world;
  auto data = Data<CirculImpulsData>([](StatBase& s) {
    s._distance = 2;
    s._shotSpeed = 2;  // one second of life
    s._scaleMultiplay = 4;
    s._cubicDistance = {20, 20};
    s._bulletCount = 1;
  });
  // Scale is the multiplier times this curve at the share of life passed, so a straight line from
  // 0 to 1 makes it grow evenly from 0 to 4.
  data->_sizeMultiplyOverLifetime = Curve::Linear(0, 0, 1, 1);
  Target({0, 0, 5});
  Armed<CirculImpulsWeapon, CirculImpulsProjectile>(Spell(data));
  world.StepSeconds(0.52f);
  auto pulses = Roots("Projectile");
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_NEAR(pulses[0]->transform->localScale().x, 2.f, 0.3f);  // about half way: 4 × 0.5
  EXPECT_EQ(pulses[0]->transform->position(), Vector3::zero);
  world.StepSeconds(0.6f);
  EXPECT_TRUE(Roots("Projectile").empty());
  // No distance: no division by zero, gone at once.
  data->_stats._distance = 0;
  // The first weapon stopped after its one shot, so a pulse left here could come only from this
  // one. The life is now 0 / 2 = 0.
  Armed<CirculImpulsWeapon, CirculImpulsProjectile>(Spell(data));
  world.StepSeconds(0.1f);
  EXPECT_TRUE(Roots("Projectile").empty());
}

// A tick each 200 ms makes five a second, so a second of shooting takes the load from 100 to about
// 95, and a second one to about 90.
TEST(Spells, LaserSpendsARoundPerTickHitOrMiss) {
  SpellWorld world;
  auto data = Data<LaserData>([](StatBase& s) {
    s._damage = 1;
    s._shotDelayInMiliSecond = 200;
    s._bulletCount = 100;
  });
  LaserWeapon* laser = MakeWeapon<LaserWeapon>(Spell(data), {0, 0, -3});
  GameObject* beam = GameObject::Create("Beam", laser->transform);
  laser->_laserObj = beam;
  laser->_direction = {0, 0, 1};
  laser->OnStartUse();
  EXPECT_FALSE(beam->activeSelf());  // hidden until shooting
  world.StepSeconds(1.f);
  EXPECT_EQ(laser->BulletCount(), 100);  // ticks while not shooting cost nothing
  laser->StartShot();
  EXPECT_TRUE(beam->activeSelf());
  world.StepSeconds(1.f);  // misses: nothing on the ray
  // One round of slack, because a tick may fall on either side of the end of the second.
  EXPECT_NEAR(laser->BulletCount(), 95, 1);
  Damageable* first = Target({0, 0, 2});
  Damageable* second = Target({0, 0, 6});
  // Passes the new targets' positions to the physics world, so the laser's ray can meet them from
  // its next tick on.
  Physics::SyncTransforms();
  world.StepSeconds(1.f);
  EXPECT_NEAR(laser->BulletCount(), 90, 1);
  EXPECT_NEAR(first->HP(), 5, 1);  // the first along the ray only
  EXPECT_EQ(second->HP(), 10);
}

// Three strikes, 1 s apart, make up one charge. The first also waits its full delay, so they land
// at about 1, 2 and 3 s.
TEST(Spells, AirStrikeDropsItsChargeThenEnds) {
  SpellWorld world;
  auto data = Data<LightingAirStrikeData>([](StatBase& s) {
    s._damage = 2;
    s._shotDelayInMiliSecond = 1000;
    s._cubicDistance = {4, 4};
  });
  data->_shotsCount = 3;
  // Shorter than the delay between strikes, so each strike is gone before the next one and a rise
  // in the root count below marks exactly one new strike.
  data->_shotLifetimeInMiliseconds = 200;
  Log::Capture log;
  auto* w = MakeWeapon<LightingAirStrikeWeapon>(Spell(data));
  GameObject* strike = TemplateObject("Strike");
  w->_projectile = strike->AddComponent<LightingAirStrikeProjectile>();
  std::vector<int> counts;
  w->OnBulletCountChange.Add([&](int c) { counts.push_back(c); });
  std::vector<float> made;
  w->OnStartUse();
  w->StartShot();
  // Runs until the second count event, the one that reports the charge as spent. The step limit
  // turns a routine that never ends into a failed check instead of a hang.
  for (int i = 0; i < 250 && counts.size() < 2; ++i) {
    const std::size_t before = Roots("Strike").size();
    world.Step();
    if (Roots("Strike").size() > before) made.push_back(Time::timeSinceLevelLoad);
  }
  ASSERT_EQ(made.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(made[static_cast<std::size_t>(i)], i + 1.f, 0.1f);
  // The count stands for whole charges: 1 when loaded and 0 once all three strikes have dropped,
  // not one event per strike.
  EXPECT_EQ(counts, (std::vector<int>{1, 0}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "startUse"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "StartShot"));
}

// With no delay between strikes the routine must still give way to the next step. If it did not,
// the step would never return.
TEST(Spells, EndlessAirStrikeRechargesWithoutSpinning) {
  SpellWorld world;
  auto data = Data<LightingAirStrikeData>([](StatBase& s) { s._shotDelayInMiliSecond = 0; });
  data->_shotsCount = 2;
  // A life of 60 s keeps each strike in the scene, so the root count equals the number dropped so
  // far.
  data->_shotLifetimeInMiliseconds = 60000;
  SpellData spell = Spell(data);
  spell._isInfinityAmmo = true;
  auto* w = MakeWeapon<LightingAirStrikeWeapon>(spell);
  w->_projectile = TemplateObject("Strike")->AddComponent<LightingAirStrikeProjectile>();
  w->OnStartUse();
  w->StartShot();
  world.Step(10);  // one strike per step at most, the charge refilled in between
  // A charge holds 2, so four strikes show that it was refilled at least once; ten steps allow at
  // most ten.
  EXPECT_GE(Roots("Strike").size(), 4u);
  EXPECT_LE(Roots("Strike").size(), 10u);
  // A charge of nothing ends the routine instead of looping.
  data->_shotsCount = 0;
  // Restarts the routine on the same weapon. The spell shares its data by pointer, so the charge
  // size changed above applies without a new Init.
  w->EndShot();
  w->OnStartUse();
  w->StartShot();
  world.Step(3);
  EXPECT_EQ(w->RemainAmmo(), 0);
}

}  // namespace
}  // namespace aegis
