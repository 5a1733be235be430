// Health steps, the contact rules of every bullet target, barrages and explosions.
#include <gtest/gtest.h>

#include <functional>

#include "combat/CivilHuman.h"
#include "combat/CombatTestSupport.h"
#include "combat/DestroyableObject.h"
#include "combat/Explosion.h"
#include "combat/UnitEnemy.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace aegis {
namespace {

using testing::AddHealth;
using testing::AddUnit;
using testing::MakeBullet;
using testing::TestWorld;

// Counts events from its construction on, so build it before the hits of interest. The listeners
// hold its address and are not removed, so it must not be copied or moved, and must live as long
// as the health may raise events.
struct HealthLog {
  int deaths = 0, damage = 0;
  std::vector<int> counts;
  explicit HealthLog(Health* h) {
    h->OnDeath.AddListener([this] { ++deaths; });
    h->ReceiveDamage.Add([this] { ++damage; });
    h->ReceiveDamageCount.Add([this](int c) { counts.push_back(c); });
  }
};

TEST(Combat, HealthStepsKillAtZeroAndRepeatEventsWhenDead) {
  TestWorld world;
  Health* h = AddHealth(GameObject::Create("H"), 3);
  HealthLog log(h);
  h->DealDamage(0);  // nothing dies, both damage events still come
  EXPECT_EQ(log.damage, 1);
  EXPECT_EQ(log.counts, std::vector<int>{0});
  EXPECT_FALSE(h->IsDead());
  h->DealDamage(3);  // n == HP kills
  EXPECT_TRUE(h->IsDead());
  EXPECT_EQ(h->HP, 0);
  EXPECT_EQ(log.deaths, 1);
  h->DealDamage(2);  // no guard on the dead
  EXPECT_EQ(h->HP, 0);
  EXPECT_EQ(log.deaths, 2);
  // The count event carries the damage asked for, not the HP lost: the last entry is 2 although HP
  // was already 0.
  EXPECT_EQ(log.counts, (std::vector<int>{0, 3, 2}));
}

// One target of each kind, alive or dead, on a fresh object.
struct Target {
  // The component that takes the bullet. For Barrel and Sandbag it is not the one that owns the
  // health, which belongs to a DestroyableObject on the same object.
  BulletTarget* target;
  Health* health;
};

// A kind that is not one of the three unit names falls through to the prop branch, so a misspelt
// name yields a plain DestroyableObject, not an error.
Target MakeTarget(const std::string& kind, bool dead) {
  GameObject* go = GameObject::Create(kind);
  Target t{};
  if (kind == "EnemyTerrorist" || kind == "EnemyBarrage" || kind == "CivilHuman") {
    Unit* u = AddUnit(go, 3, kind != "CivilHuman");
    // Inactive while the component is added and wired, so that it finds its unit already set when
    // it is enabled.
    go->SetActive(false);
    UnitHolder* holder;
    if (kind == "EnemyTerrorist")
      holder = go->AddComponent<EnemyTerrorist>();
    else if (kind == "EnemyBarrage")
      holder = go->AddComponent<EnemyBarrage>();
    else {
      auto* c = go->AddComponent<CivilHuman>();
      // CivilHuman has a unit field of its own beside the _unit of the holder; both must point to
      // the same Unit.
      c->unit = u;
      holder = c;
    }
    holder->_unit = u;
    go->SetActive(true);
    t = {holder, u->health.get()};
  } else {
    Health* h = AddHealth(go, 3);
    go->SetActive(false);
    auto* d = go->AddComponent<DestroyableObject>();
    d->health = h;
    // With self-destruction off, a prop killed by the set-up or by the bullet stays, and its HP
    // can still be read.
    d->IsSelfDestory = false;
    d->EnemyOrPlayer = kind != "DestroyableObject(player side)";
    go->SetActive(true);
    t = {d, h};
    if (kind == "Barrel") {
      auto* b = go->AddComponent<Barrel>();
      b->destroyableObject = d;
      t.target = b;
    } else if (kind == "Sandbag") {
      t.target = go->AddComponent<Sandbag>();
    }
  }
  // Deals exactly the HP that is left. It runs before any log is attached, so the tests do not see
  // this death.
  if (dead) t.health->DealDamage(t.health->HP);
  return t;
}

// One row of the table: the kind and state of the target, the bullet, and the expected outcome.
// The flag consumed is independent of damage: a sandbag uses up the bullet and keeps its 3 HP.
struct ContactCase {
  const char* target;
  bool dead;
  bool reflected;
  bool consumed;
  int hpAfter;  // from 3, or 0 when dead
};

class ContactRules : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ContactRules, TargetDecidesByReflection) {
  const ContactCase& c = GetParam();
  TestWorld world;
  Target t = MakeTarget(c.target, c.dead);
  HealthLog log(t.health);
  // The damage of 2 differs from the fixed loss of 1, so the HP tells which rule applied: 3 - 2 =
  // 1 for the bullet's own damage, 3 - 1 = 2 for the fixed step.
  BulletProjectile* b = MakeBullet({}, c.reflected, true, 2);
  t.target->HitByBullet(b);
  // A consumed bullet is flagged at once and its whole object is marked for destruction; a bullet
  // that flies on must show neither.
  EXPECT_EQ(b->IsDestroingProcess, c.consumed);
  EXPECT_EQ(b->IsDestroyRequested(), false);  // the component stays; its object goes
  EXPECT_EQ(b->gameObject->IsDestroyRequested(), c.consumed);
  EXPECT_EQ(t.health->HP, c.hpAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Combat, ContactRules,
    ::testing::Values(
        // enemies: reflected bullets hurt (by the bullet's damage), others fly on
        ContactCase{"EnemyTerrorist", false, true, true, 1},
        ContactCase{"EnemyTerrorist", false, false, false, 3},
        ContactCase{"EnemyTerrorist", true, true, true, 0},  // consumed without effect
        ContactCase{"EnemyBarrage", false, true, true, 1},
        ContactCase{"EnemyBarrage", false, false, false, 3},
        // civilians: unreflected bullets hurt, always by 1
        ContactCase{"CivilHuman", false, false, true, 2},
        ContactCase{"CivilHuman", false, true, false, 3},
        ContactCase{"CivilHuman", true, false, true, 0},
        // props
        ContactCase{"DestroyableObject", false, true, true, 1},
        ContactCase{"DestroyableObject", false, false, true, 1},
        ContactCase{"DestroyableObject(player side)", false, true, false, 3},
        ContactCase{"DestroyableObject(player side)", false, false, true, 1},
        ContactCase{"Barrel", false, true, true, 2}, ContactCase{"Barrel", false, false, false, 3},
        ContactCase{"Barrel", true, true, false, 0},  // a dead barrel lets all through
        ContactCase{"Sandbag", false, true, true, 3},
        ContactCase{"Sandbag", false, false, true, 3}),
    [](const auto& info) {
      std::string n = info.param.target;
      // GoogleTest allows no spaces or brackets in parameter names, so "DestroyableObject(player
      // side)" becomes "DestroyableObjectplayerside". The cast is needed because isalnum is
      // undefined for negative char values.
      std::erase_if(n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
      return n + (info.param.dead ? "Dead" : "") + (info.param.reflected ? "Reflected" : "Plain");
    });

TEST(Combat, SandbagStopsOnlyReflectableBullets) {
  TestWorld world;
  auto* s = GameObject::Create("Sandbag")->AddComponent<Sandbag>();
  // The last argument is what differs from the sandbag rows of the table: there it is true and the
  // bullet is stopped, here it is false and the bullet flies on.
  BulletProjectile* b = MakeBullet({}, false, false);
  s->HitByBullet(b);
  EXPECT_FALSE(b->IsDestroingProcess);
}

TEST(Combat, DeadGunmanHidesGunsShowsDeadMaterialAndGoesLimp) {
  TestWorld world;
  Target t = MakeTarget("EnemyTerrorist", false);
  auto* enemy = static_cast<EnemyTerrorist*>(t.target);
  GameObject* gunGo = GameObject::Create("Gun", enemy->transform);
  enemy->guns = {gunGo->AddComponent<Gun>()};
  auto* ragdoll = enemy->gameObject->AddComponent<Ragdoll>();
  // Assigned after the enemy was activated, which works because the field is read at death and not
  // at start-up.
  enemy->_ragdollController = ragdoll;
  int limp = 0;
  ragdoll->_onEnableRagdoll.AddListener([&] { ++limp; });
  // 3 - 1 leaves 2 HP, so the gun must stay; the next hit of 2 brings HP to exactly 0 and triggers
  // the death handling.
  t.health->DealDamage(1);
  EXPECT_TRUE(gunGo->activeSelf());
  t.health->DealDamage(2);
  EXPECT_FALSE(gunGo->activeSelf());
  EXPECT_FALSE(enemy->guns[0]->isActive);
  EXPECT_EQ(limp, 1);
}

// Owner and two active barrages (children A, B; B absorbs first), plus an inactive child C.
struct BarrageRig {
  EnemyBarrage* enemy;
  Health* owner;
  Health* first;  // last active child
  Health* second;
  Health* inactive;
};

// Every barrage starts with barrageHP. The enemy is activated only after its children are built
// and C is switched off, because which barrages can absorb is settled by their state at the start.
BarrageRig MakeBarrage(TestWorld& world, int ownerHP, int barrageHP) {
  GameObject* go = GameObject::Create("Enemy");
  Unit* u = AddUnit(go, ownerHP, true);
  go->SetActive(false);
  auto* e = go->AddComponent<EnemyBarrage>();
  e->_unit = u;
  GameObject* holder = GameObject::Create("Barrages", go->transform);
  e->barragesHolder = holder->transform;
  std::vector<Health*> hs;
  for (const char* name : {"A", "B", "C"}) {
    GameObject* child = GameObject::Create(name, holder->transform);
    Health* h = AddHealth(child, barrageHP);
    child->SetActive(false);
    child->AddComponent<DestroyableObject>()->health = h;
    child->SetActive(true);
    hs.push_back(h);
  }
  hs[2]->gameObject->SetActive(false);
  go->SetActive(true);
  world.Step();
  // hs is in creation order A, B, C, and absorption runs from the end, so B at index 1 comes first
  // and A second.
  return {e, u->health.get(), hs[1], hs[0], hs[2]};
}

TEST(Combat, BarragesAbsorbDamageLastActiveChildFirst) {
  TestWorld world;
  BarrageRig r = MakeBarrage(world, 5, 2);
  int inactiveSteps = 0;
  r.inactive->ReceiveDamage.Add([&] { ++inactiveSteps; });
  // B takes 2 of the 3 points and dies, A takes the last one and keeps 1, and the owner ends with
  // its full 5.
  r.owner->DealDamage(3);
  EXPECT_EQ(r.first->HP, 0);
  EXPECT_TRUE(r.first->IsDead());
  EXPECT_EQ(r.second->HP, 1);
  EXPECT_EQ(inactiveSteps, 0);  // inactive at the start: never absorbs
  EXPECT_EQ(r.owner->HP, 5);
  EXPECT_FALSE(r.owner->IsDead());
}

TEST(Combat, BarrageOwnerKilledByTheHitStaysDeadThoughHPReturns) {
  TestWorld world;
  BarrageRig r = MakeBarrage(world, 1, 2);
  auto* ragdoll = r.enemy->gameObject->AddComponent<Ragdoll>();
  r.enemy->_ragdollController = ragdoll;
  int limp = 0;
  ragdoll->_onEnableRagdoll.AddListener([&] { ++limp; });
  // The hit equals the owner's HP, so the owner dies before B pays for it (2 - 1 = 1) and the HP
  // goes back to 1. IsDead therefore cannot be derived from HP.
  r.owner->DealDamage(1);
  EXPECT_EQ(r.first->HP, 1);
  EXPECT_EQ(r.owner->HP, 1);
  EXPECT_TRUE(r.owner->IsDead());
  EXPECT_EQ(limp, 1);
}

TEST(Combat, EnemiesAreListedWhileEnabled) {
  TestWorld world;
  Target t = MakeTarget("EnemyTerrorist", false);
  // Looks for this enemy by address, so other entries in the shared list do not matter.
  auto has = [&] {
    for (auto& e : UnitEnemy::AllEnemy())
      if (e.get() == t.target) return true;
    return false;
  };
  EXPECT_TRUE(has());
  t.health->DealDamage(3);
  EXPECT_TRUE(has());  // dead enemies stay members
  t.target->gameObject->SetActive(false);
  EXPECT_FALSE(has());
}

TEST(Combat, DeadPropIsDestroyedOnlyWhenSelfDestroying) {
  TestWorld world;
  Target t = MakeTarget("DestroyableObject", false);
  auto* d = static_cast<DestroyableObject*>(t.target);
  t.health->DealDamage(3);
  EXPECT_FALSE(d->gameObject->IsDestroyRequested());  // IsSelfDestory false: it stays
  d->IsSelfDestory = true;
  // HP is already 0, but a hit on the dead raises the death event again, and this time the prop
  // reads the changed flag.
  t.health->DealDamage(1);
  EXPECT_TRUE(d->gameObject->IsDestroyRequested());
}

// An explosive barrel: box collider + Health + Explosion.
Explosion* MakeExplosive(const Vector3& pos, float radius) {
  GameObject* go = GameObject::Create("Explosive");
  go->transform->SetPosition(pos);
  go->AddComponent<BoxCollider>();
  // MaxHP and the radius are set before activation, so the health starts at 1 and a single point
  // of damage sets the explosion off. Nothing assigns _health here; the Explosion finds the Health
  // on its own object.
  go->SetActive(false);
  auto* h = go->AddComponent<Health>();
  h->MaxHP = 1;
  auto* e = go->AddComponent<Explosion>();
  e->_radius = radius;
  go->SetActive(true);
  return e;
}

TEST(Combat, ExplosionsInEachOthersReachGoOffOnceEach) {
  TestWorld world;
  Explosion* a = MakeExplosive({0.f, 0.f, 0.f}, 3.f);
  Explosion* b = MakeExplosive({2.f, 0.f, 0.f}, 3.f);
  Health* victim = AddHealth(GameObject::Create("Victim"), 100);
  victim->gameObject->AddComponent<BoxCollider>();
  victim->transform->SetPosition({1.f, 0.f, 0.f});
  // The victim was moved after its collider was added, so the physics scene must take over the
  // positions before a blast looks for colliders.
  Physics::SyncTransforms();
  HealthLog la(a->_health), lb(b->_health), lv(victim);
  // The whole chain runs inside this call. Death comes before the count event, so a's blast kills
  // b, b's blast logs 5 on a, and only then does a log its own 1.
  a->_health->DealDamage(1);
  // a hits b and the victim; b hits a (spent) and the victim; the chain ends there.
  EXPECT_EQ(lv.counts, (std::vector<int>{5, 5}));
  EXPECT_EQ(lb.counts, (std::vector<int>{5}));
  EXPECT_EQ(la.counts, (std::vector<int>{5, 1}));  // b's blast lands inside a's own step
  a->_health->DealDamage(1);                       // a dead explosion hit again stays quiet
  EXPECT_EQ(lv.counts.size(), 2u);
}

TEST(Combat, ExplosionDamagesOnlyTheFirst32Hits) {
  TestWorld world;
  Explosion* e = MakeExplosive({0.f, 0.f, 0.f}, 10.f);
  std::vector<Health*> targets;
  for (int i = 0; i < 40; ++i) {
    Health* h = AddHealth(GameObject::Create("T"), 100);
    h->gameObject->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    // A grid of 8 by 5 with x from -4 to 3 and z from -2 to 2. The farthest target is about 4.5
    // away, well inside the radius of 10, so only the hit limit can spare any.
    h->transform->SetPosition(
        {static_cast<float>(i % 8) - 4.f, 0.f, static_cast<float>(i / 8) - 2.f});
    targets.push_back(h);
  }
  Physics::SyncTransforms();
  // Called directly, so the test does not depend on the health dying first.
  e->Boom();
  int hurt = 0;
  for (Health* h : targets) hurt += h->HP < 100;
  EXPECT_EQ(hurt, Explosion::kMaxHits - 1);  // its own collider takes one of the 32 hits
}

}  // namespace
}  // namespace aegis
