// Guns, bullets and reflection.
#include <gtest/gtest.h>

#include "combat/BulletsReflector.h"
#include "combat/CivilHuman.h"
#include "combat/CombatTestSupport.h"
#include "combat/Gun.h"
#include "combat/MoveByVelocity.h"
#include "combat/RecursionColliderExtentions.h"
#include "combat/TemplateSpawner.h"
#include "combat/UnitEnemy.h"
#include "game/Params.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Tags.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace aegis {
namespace {

using testing::MakeBullet;
using testing::TestWorld;

// Fires guns and hands bullets their contacts in a stepped world, then counts the bullets left and
// reads their direction, speed and marks. MakeGun builds a gun around a WeaponInfo and a stored
// bullet template, and Pattern describes one bullet of a volley. Shoot places an order that is
// carried out over later frames, so tests step the world before they count. Some tests call the
// timer, the movers, the reflector or the collision handler directly; one lets the physics step
// find the contact.
int CountBullets() { return static_cast<int>(FindObjectsOfType<BulletProjectile>().size()); }

struct GunRig {
  GameObject* root;
  Gun* gun;
  Transform* muzzle;
  // Owns the weapon data. The gun gets only its plain address, so the GunRig must stay in scope
  // for as long as its gun is used.
  std::shared_ptr<WeaponInfo> info = std::make_shared<WeaponInfo>();
};

// A gun at the origin facing +z, muzzle 1 ahead and 0.5 up, bullet template kept inactive.
GunRig MakeGun(std::vector<BulletPattern> patterns, bool infinite = true, int ammo = 0) {
  GunRig r;
  r.info->BulletsPerShot = std::move(patterns);
  // Kept in the template store, where CountBullets doesn't find it, so the counts cover only
  // bullets that were really fired.
  GameObject* templ =
      MakeBullet({}, false, true, 1, false, SceneManager::TemplateStore())->gameObject;
  r.root = GameObject::Create("Gun");
  // Inactive while it is put together, so that the gun first becomes active with its muzzle,
  // template and weapon data all in place.
  r.root->SetActive(false);
  r.gun = r.root->AddComponent<Gun>();
  GameObject* muzzle = GameObject::Create("Muzzle", r.root->transform);
  muzzle->transform->SetLocalPosition({0.f, 0.5f, 1.f});
  r.muzzle = muzzle->transform;
  r.gun->bulletSpawnPosTrans = r.muzzle;
  r.gun->_bulletTemplate = templ->GetComponent<BulletProjectile>();
  r.gun->_wInfo = r.info.get();
  r.gun->_isInfinityAmmo = infinite;
  r.gun->_ammoCount = ammo;
  r.root->SetActive(true);
  return r;
}

BulletPattern Pattern(float delay, W_AIM_TYPE aim = W_AIM_TYPE::CIVILS, float spread = 0.f) {
  BulletPattern p;
  // The delay counts from the order, not from the bullet before: 0, 0.1 and 0.2 put the bullets
  // about 6 frames apart.
  p.shootDelay = delay;
  p.currentAimType = aim;
  p.SpreadAngle = spread;
  return p;
}

TEST(Combat, TimerCountsDownToFinishAndStops) {
  Timer t(0.5f);
  t.Update(0.3f);
  EXPECT_FALSE(t.IsFinish());
  t.Update(0.3f);
  EXPECT_TRUE(t.IsFinish());
  t.Update(1.f);  // no further counting below 0
  // 0.5 - 0.3 - 0.3 = -0.1: the step that finishes the timer may carry it below 0, and from then
  // on it stands still.
  EXPECT_NEAR(t.currentTime, -0.1f, 1e-5f);
  // Sets the length and the time left together, so a finished timer runs again in full.
  t.ChangeInitTime(2.f);
  EXPECT_EQ(t.initTime, 2.f);
  EXPECT_EQ(t.currentTime, 2.f);
}

TEST(Combat, VolleyStaggersBulletsFromTheMuzzlePositionAtTheOrder) {
  TestWorld world;
  GunRig r = MakeGun({Pattern(0.f), Pattern(0.1f), Pattern(0.2f)});
  GameObject* target = GameObject::Create("Target");
  target->transform->SetPosition({0.f, 0.f, 10.f});
  world.Step();
  int shots = 0;
  const auto token = Gun::OnShot.Add([&] { ++shots; });
  r.gun->Shoot(target->transform);
  // OnShot belongs to all guns, and the listener writes to a local variable. Left in place, it
  // would be called by later shots after that variable is gone.
  Gun::OnShot.Remove(token);
  // The event is raised once for the order, not once for each of the three bullets.
  EXPECT_EQ(shots, 1);
  const Vector3 muzzleAtOrder = r.muzzle->position();
  r.root->transform->SetPosition({5.f, 0.f, 0.f});  // the gun moves after the order

  // Indexed by the number of bullets, 0 to 3; -1 marks a count not seen yet. Each entry keeps the
  // first frame that showed that count.
  std::vector<int> firstFrameWith(4, -1);
  for (int i = 0; i < 20; ++i) {
    world.Step();
    const int n = CountBullets();
    if (firstFrameWith[n] < 0) firstFrameWith[n] = i;
  }
  // 60 fps: 0.1 s is 6 frames (one either way for float sums of the frame time).
  EXPECT_EQ(firstFrameWith[1], 0);
  EXPECT_NEAR(firstFrameWith[2] - firstFrameWith[1], 6, 1);
  EXPECT_NEAR(firstFrameWith[3] - firstFrameWith[2], 6, 1);
  for (BulletProjectile* b : FindObjectsOfType<BulletProjectile>()) {
    // Not yet moved by the mover: the spawn point.
    EXPECT_NEAR(b->transform->position().y, muzzleAtOrder.y, 1e-4f);
  }
}

TEST(Combat, AimedBulletIsParallelToGunToTargetLineAndSharesThePattern) {
  TestWorld world;
  GunRig r = MakeGun({Pattern(0.f)});
  GunRig other = MakeGun({});
  // Done before the first step, so both guns come to list the very same pattern object.
  other.gun->_wInfo = r.info.get();  // the same WeaponInfo
  GameObject* target = GameObject::Create("Target");
  target->transform->SetPosition({3.f, 2.f, 4.f});
  world.Step();
  EXPECT_EQ(other.gun->bulletsPerShot[0], r.gun->bulletsPerShot[0]);  // shared, not copied

  r.gun->Shoot(target->transform);
  world.Step();
  auto bullets = FindObjectsOfType<BulletProjectile>();
  ASSERT_EQ(bullets.size(), 1u);
  // From the gun's own position (origin), not the muzzle; the vertical part stays.
  const Vector3 expected = Vector3{3.f, 2.f, 4.f}.normalized();
  const Vector3 dir = bullets[0]->moveInDirection->moveDir;
  EXPECT_NEAR(Vector3::Distance(dir, expected), 0.f, 1e-5f);
  // The shot writes its direction into the weapon's own pattern, so guns that share a WeaponInfo
  // also share the last aim.
  EXPECT_NEAR(Vector3::Distance(r.info->BulletsPerShot[0].moveDir, expected), 0.f, 1e-5f);
  EXPECT_NEAR(bullets[0]->moveInDirection->moveSpeed, 20.f, 1e-6f);
}

TEST(Combat, ForwardAimAndSpreadStayWithinTheYawRange) {
  TestWorld world;
  GunRig r = MakeGun({Pattern(0.f, W_AIM_TYPE::TRANSFORM_FORWARD, 10.f)});
  world.Step();
  // This aim type takes the gun's own forward, so it needs no target. Twenty orders give the
  // random spread a fair number of draws.
  for (int i = 0; i < 20; ++i) r.gun->Shoot(nullptr);
  world.Step();
  for (BulletProjectile* b : FindObjectsOfType<BulletProjectile>()) {
    const Vector3 d = b->moveInDirection->moveDir;
    // The spread reaches up to 10 degrees to either side; the extra 0.001 allows for rounding in
    // the angle.
    EXPECT_LE(Vector3::Angle(d, Vector3::forward), 10.001f);
    // The spread turns the direction only about the vertical axis, so a level shot stays level.
    EXPECT_NEAR(d.y, 0.f, 1e-6f);
  }
}

TEST(Combat, FiniteAmmunitionRaisesOnEndAmmoForEachMissingBullet) {
  TestWorld world;
  GunRig r = MakeGun({Pattern(0.f), Pattern(0.f), Pattern(0.f)}, false, 2);
  world.Step();
  int endAmmo = 0;
  r.gun->OnEndAmmo.AddListener([&] { ++endAmmo; });
  r.gun->Shoot(nullptr);
  world.Step();
  EXPECT_EQ(CountBullets(), 2);
  // Three bullets were ordered with two rounds left, so one is missing and the event is raised
  // once.
  EXPECT_EQ(endAmmo, 1);
  EXPECT_EQ(r.gun->_ammoCount, 0);
  EXPECT_TRUE(r.gun->CanShot());  // still true at 0
  r.gun->Shoot(nullptr);
  world.Step();
  // With no rounds left all three bullets of the second volley are missing: 1 + 3 = 4.
  EXPECT_EQ(endAmmo, 4);
}

TEST(Combat, HiddenGunDropsItsPendingShots) {
  TestWorld world;
  GunRig r = MakeGun({Pattern(0.5f)});
  world.Step();
  r.gun->Shoot(nullptr);
  // Hidden before any frame has run, so the shot is still waiting out its 0.5 s. The full second
  // below would be time enough for it to appear.
  r.gun->HideCurrentModel();
  world.StepSeconds(1.f);
  EXPECT_EQ(CountBullets(), 0);
}

TEST(Combat, BulletTimesOutAndLeavesItsEffect) {
  TestWorld world;
  GameObject* fx = GameObject::Create("Fx", nullptr, SceneManager::TemplateStore());
  BulletProjectile* b = MakeBullet({1.f, 0.f, 2.f});
  b->SpawnOnDestroy = fx;
  world.StepSeconds(5.9f);
  // This check and the one after it place the bullet's lifetime between 5.9 and 6.1 s.
  EXPECT_EQ(CountBullets(), 1);
  world.StepSeconds(0.2f);
  EXPECT_EQ(CountBullets(), 0);
  int copies = 0;
  // Searching backwards from position 0 matches only at the start of the name, so a copy is found
  // even if something was added after it.
  for (GameObject* g : SceneManager::GetActiveScene()->GetRootGameObjects())
    if (g->GetName().rfind("Fx", 0) == 0) {
      ++copies;
      EXPECT_EQ(g->transform->position(), (Vector3{1.f, 0.f, 2.f}));
    }
  EXPECT_EQ(copies, 1);
  MakeBullet()->SpawnOnDestroy = fx;  // one still flying when the world goes away
}

TEST(Combat, MoverFliesFlatAndMirrorsAboutTheNormal) {
  MoveInDirection m;
  m.moveDir = {1.f, 0.f, 1.f};
  // Mirroring is d - 2(d·n)n. With d = (1, 0, 1) and n = (0, 0, -1) the dot product is -1, which
  // gives (1, 0, -1), then scaled to length 1.
  m.InverseCurrentMoveDirByCollision({0.f, 0.f, -1.f});
  EXPECT_NEAR(Vector3::Distance(m.moveDir, Vector3{1.f, 0.f, -1.f}.normalized()), 0.f, 1e-6f);
  m.moveDir = {0.f, 0.6f, 0.8f};
  // The 0.6 in y is dropped first, leaving (0, 0, 0.8); mirrored and normalised that is (0, 0,
  // -1).
  m.InverseCurrentMoveDirByCollision({0.f, 0.f, -1.f});  // flattened, then normalised
  EXPECT_NEAR(Vector3::Distance(m.moveDir, Vector3{0.f, 0.f, -1.f}), 0.f, 1e-6f);
  m.moveDir = {0.f, 0.6f, 0.8f};
  m.InverseCurrentMoveDir();
  // Plain inversion flips all three components, so unlike the mirror it keeps the vertical part.
  EXPECT_EQ(m.moveDir, (Vector3{0.f, -0.6f, -0.8f}));
}

// Its velocity is scaled by the frame time (a per-frame distance factor), flat, and held while
// the direction is zero; inverting flips the direction and marks it.
TEST(Combat, VelocityMoverScalesByFrameTimeAndInverts) {
  TestWorld world;
  world.frameTime = 0.02f;
  GameObject* go = GameObject::Create("Mover");
  auto* rb = go->AddComponent<Rigidbody>();
  // Gravity would add a vertical speed of its own and upset the comparisons.
  rb->SetUseGravity(false);
  auto* m = go->AddComponent<MoveByVelocity>();
  m->SetMoveSpeed(100.f);
  world.Step();
  EXPECT_EQ(rb->velocity(), Vector3::zero) << "no direction, no move";
  m->SetMoveDirection({0.6f, 0.5f, 0.8f});
  world.Step();
  // 100 * 0.02 = 2, and 2 * (0.6, 0, 0.8) = (1.2, 0, 1.6); the 0.5 in y is left out.
  EXPECT_NEAR(Vector3::Distance(rb->velocity(), Vector3{1.2f, 0.f, 1.6f}), 0.f, 1e-4f);
  m->InverseCurrentMoveDir();
  world.Step();
  EXPECT_TRUE(m->isInversed);
  EXPECT_NEAR(Vector3::Distance(rb->velocity(), Vector3{-1.2f, 0.f, -1.6f}), 0.f, 1e-4f);
}

struct ReflectCase {
  const char* name;
  // The cases use only 0 and 100, the ends at which the choice between the two ways of turning
  // back is certain, so no random seed is needed.
  int fakeWinChance;
  bool reflectable;
  const char* tag;
  bool expectAlive;
  bool expectInversed;
  // Not looked at when the bullet is swallowed.
  Vector3 expectDir;
};

class ReflectionTable : public ::testing::TestWithParam<ReflectCase> {};

TEST_P(ReflectionTable, ReflectorTurnsMarksOrSwallows) {
  const ReflectCase& c = GetParam();
  TestWorld world;
  Tags::Define("PlayerShield");
  GameObject* p = GameObject::Create("Params");
  p->AddComponent<Params>()->fakeWinChance = c.fakeWinChance;
  GameObject* shield = GameObject::Create("Shield");
  shield->SetTag(c.tag);
  auto* reflector = shield->AddComponent<BulletsReflector>();
  reflector->speedAddOnReflect = 5.f;
  BulletProjectile* b = MakeBullet({}, false, c.reflectable);
  // Any layer other than 0 would do, so that the 0 checked at the end must have come from the
  // reflection.
  b->gameObject->layer = 9;
  b->moveInDirection->moveDir = Vector3{1.f, 0.f, 1.f}.normalized();
  b->moveInDirection->moveSpeed = 20.f;
  for (int i = 0; i < 10; ++i) {
    if (!b) break;
    // Every hit starts from the same incoming direction; otherwise the second reflection would
    // turn the bullet round again and expectDir would fit only every other hit.
    b->moveInDirection->moveDir = Vector3{1.f, 0.f, 1.f}.normalized();
    reflector->HitByBullet(b, {0.f, 0.f, -1.f});
    world.Step();
    // The swallowed bullet is gone after the step, so the loop must end before b is read again.
    if (!c.expectAlive) break;
    EXPECT_NEAR(Vector3::Distance(b->moveInDirection->moveDir, c.expectDir), 0.f, 1e-5f);
  }
  if (!c.expectAlive) {
    EXPECT_EQ(CountBullets(), 0);
    return;
  }
  ASSERT_EQ(CountBullets(), 1);
  EXPECT_EQ(b->gameObject->layer, 0);
  // The mark is set, not toggled: ten hits are an even number, and a toggle would end up back at
  // false.
  EXPECT_EQ(b->moveInDirection->isInversed, c.expectInversed);
  // 20 + 10 * 5 = 70: the added speed builds up from hit to hit.
  EXPECT_NEAR(b->moveInDirection->moveSpeed, 20.f + 10 * 5.f, 1e-4f);  // every reflection adds
}

// One over the square root of 2, the size of each part of the normalised (1, 0, 1) that the
// bullets come in with.
const float kS = 0.70710678f;
INSTANTIATE_TEST_SUITE_P(
    Combat, ReflectionTable,
    ::testing::Values(
        // 100: always straight back along the path.
        ReflectCase{"AlwaysBack", 100, true, "PlayerShield", true, true, {-kS, 0.f, -kS}},
        // 0: always mirrored about the surface normal.
        ReflectCase{"AlwaysMirrored", 0, true, "PlayerShield", true, true, {kS, 0.f, -kS}},
        // another reflector bounces without changing whom the bullet can hurt
        ReflectCase{"OtherReflector", 0, true, "Untagged", true, false, {kS, 0.f, -kS}},
        // a non-reflectable bullet is swallowed
        ReflectCase{"Swallowed", 0, false, "PlayerShield", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Combat, ParentLookupGoesOneLevelOnly) {
  TestWorld world;
  GameObject* grand = GameObject::Create("Grand");
  grand->AddComponent<Health>();
  GameObject* parent = GameObject::Create("Parent", grand->transform);
  GameObject* child = GameObject::Create("Child", parent->transform);
  // The only Health sits two levels up. From the child the search looks at itself and Parent, then
  // stops.
  EXPECT_EQ(RecursionColliderExtentions::GetRecursionComponent<Health>(child), nullptr);
  EXPECT_NE(RecursionColliderExtentions::GetRecursionComponent<Health>(parent), nullptr);
  auto* own = child->AddComponent<Health>();
  // Once the child has its own component, that one is returned.
  EXPECT_EQ(RecursionColliderExtentions::GetRecursionComponent<Health>(child), own);
}

// A flying bullet meets a civilian's collider on a child object and a shield: the contact
// path of the real physics step.
TEST(Combat, FlyingBulletHitsTargetThroughChildColliderAndReflectsOffShield) {
  TestWorld world;
  Tags::Define("PlayerShield");
  GameObject* p = GameObject::Create("Params");
  // At 0 the shield mirrors. The bullet comes in head on, so its mirror image is straight back.
  p->AddComponent<Params>()->fakeWinChance = 0;

  GameObject* shield = GameObject::Create("Shield");
  shield->transform->SetPosition({0.f, 0.f, 5.f});
  shield->SetTag("PlayerShield");
  shield->AddComponent<BoxCollider>()->SetSize({4.f, 2.f, 0.5f});
  shield->AddComponent<BulletsReflector>();

  BulletProjectile* b = MakeBullet({0.f, 0.f, 0.f}, false, true, 1, true);
  b->moveInDirection->moveDir = Vector3::forward;
  b->moveInDirection->moveSpeed = 20.f;
  // The shield's near face is at 5 - 0.25 = 4.75, reached in under 0.25 s at speed 20. The rest of
  // the half second is the way back.
  world.StepSeconds(0.5f);
  // The plain pointer stays non-null even when the bullet has been destroyed. Ref tells whether
  // the object still exists, and the assert stops the test before a dead one is read.
  ASSERT_TRUE(Ref<BulletProjectile>(b));
  EXPECT_TRUE(b->moveInDirection->isInversed);
  EXPECT_NEAR(Vector3::Distance(b->moveInDirection->moveDir, Vector3::back), 0.f, 1e-4f);
  EXPECT_LT(b->transform->position().z, 5.f);
}

TEST(Combat, ContactAfterConsumptionInTheSameStepHasNoEffect) {
  TestWorld world;
  GameObject* civ = GameObject::Create("Civ");
  Unit* u = testing::AddUnit(civ, 3, false);
  auto* c = civ->AddComponent<CivilHuman>();
  c->unit = u;
  c->_unit = u;
  auto* col = civ->AddComponent<BoxCollider>();
  BulletProjectile* b = MakeBullet({}, false, true, 1, true);
  auto* handler = b->GetComponent<BulletProjectileCollisions>();
  handler->OnTriggerEnter(col);
  // No step lies between the two calls, as when one physics step reports two contacts. The spent
  // bullet still exists and has to ignore the second by itself.
  handler->OnTriggerEnter(col);
  // 3 less a single hit is 2; counting both contacts would leave 1.
  EXPECT_EQ(u->health->HP, 2);
}

}  // namespace
}  // namespace aegis
