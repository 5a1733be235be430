// The shipped character templates: the state each one plays, its clips binding to its bones,
// and its death into a ragdoll that falls where it stood and comes to rest (asleep) on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "combat/UnitHolder.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

// The lowest point of a bone's collider, from its shape (the world box around a tilted capsule
// reaches lower than the capsule does).
float LowestPoint(const Collider* c) {
  const Transform* t = c->transform;
  const Vector3 s = t->lossyScale();
  // The radii below grow with the largest axis of the scale. Absolute values keep a mirrored bone,
  // whose scale is negative on an axis, from shrinking or flipping its radius.
  const float most = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
    Vector3 along;
    // Half the height less the radius is the distance from the centre to the middle of an end cap.
    // An unscaled upright capsule of height 2 and radius 0.5 centred at y = 1 has cap centres at
    // 1.5 and 0.5, so its lowest point is 0.5 - 0.5 = 0.
    along[capsule->direction()] = capsule->height() * 0.5f - capsule->radius();
    const float a = t->TransformPoint(capsule->center() + along).y;
    const float b = t->TransformPoint(capsule->center() - along).y;
    return std::min(a, b) - capsule->radius() * most;
  }
  if (const auto* sphere = dynamic_cast<const SphereCollider*>(c))
    return t->TransformPoint(sphere->center()).y - sphere->radius() * most;
  // A collider that is neither capsule nor sphere has to be a box here; a bone with another shape
  // needs its own branch above.
  const auto* box = dynamic_cast<const BoxCollider*>(c);
  float low = Mathf::Infinity;
  // The three low bits of i pick the sign of each half extent, so i = 5 is the corner (+x, -y,
  // +z). Each corner is transformed separately because a tilted box can have any of them lowest.
  for (int i = 0; i < 8; ++i) {
    const Vector3 h = box->size() * 0.5f;
    const Vector3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    low = std::min(low, t->TransformPoint(box->center() + corner).y);
  }
  return low;
}

struct CharacterCase {
  const char* name;
  const char* path;
  const char* state;  // what it plays on its own
  // A resource path. The material it loads is compared by pointer with what the dead body's
  // renderers draw.
  const char* deadMaterial;
};

class CharacterTemplates : public ::testing::TestWithParam<CharacterCase> {
 protected:
  void SetUp() override {
    // The resource root is shared by the whole process, so it is saved before the change and put
    // back in TearDown, which GoogleTest also runs when an assertion in SetUp fails.
    previousRoot = Resources::Root();
    Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
    GameObject* ground = GameObject::Create("Ground");
    // A box one unit high centred at -0.5 has its top at y = 0, the level that the sinking and
    // lying checks measure from.
    ground->transform->SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<BoxCollider>()->SetSize({20.f, 1.f, 20.f});
    GameObject* original = Resources::LoadTemplate(GetParam().path);
    ASSERT_NE(original, nullptr);
    // Facing the civilians, as the arenas place enemies.
    character = Instantiate(original, Vector3::zero, Quaternion::Euler(0.f, 180.f, 0.f));
    holder = character->GetComponent<UnitHolder>();
    // A fatal assertion in SetUp keeps the test body from running, so the tests use these pointers
    // without checking them again.
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->RagdollController(), nullptr);
    animator = character->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
  }
  void TearDown() override { Resources::SetRoot(previousRoot); }

  testing::TestWorld world;
  std::filesystem::path previousRoot;
  GameObject* character = nullptr;
  UnitHolder* holder = nullptr;
  Animator* animator = nullptr;
};

TEST_P(CharacterTemplates, PlaysItsStateAndEveryStateBindsToItsBones) {
  Log::Capture log;
  // One frame with no Play call, so the name read next is the state the character chose itself.
  world.Step();
  EXPECT_EQ(animator->GetCurrentStateName(), GetParam().state);
  for (const char* state :
       {"Idle", "Run", "Shooting", "ShootingRun", "BossShooting", "BossShootingWalk"}) {
    // Every character goes through all six states, including those of other kinds: a civilian
    // plays the boss clips too. A clip that fails to bind is caught by the log count at the end.
    animator->Play(state);
    world.Step(3);
    EXPECT_EQ(animator->GetCurrentStateName(), state);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u)
      << (log.lines().empty() ? "" : log.lines().front().message);
}

TEST_P(CharacterTemplates, DiesIntoARagdollThatRestsWhereItStood) {
  const Ragdoll* ragdoll = holder->RagdollController();
  // Limits on distance below grow with the scale, while the speed limit grows with its square
  // root, because a fall from height h ends at a speed proportional to the root of h.
  const float scale = character->transform->localScale().y;
  world.StepSeconds(1.f);  // posed by its animation
  Log::Capture log;
  holder->unit()->health->DealDamage(100);  // through any barrage it hides behind

  // No step has run since the damage, so death must switch off the animator and the hit box within
  // the DealDamage call.
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(character->GetComponent<BoxCollider>()->enabled()) << "the hit box stays";
  const Material* dead = Resources::Load<Material>(GetParam().deadMaterial);
  Transform* pelvis = ragdoll->CenterBody()->transform;
  for (MeshRenderer* r : pelvis->GetComponentsInChildren<MeshRenderer>())
    EXPECT_EQ(r->drawnMaterial(), dead) << r->GetName();

  // Seven seconds of falling and settling; the last one is watched for visible motion.
  float fastest = 0.f;
  std::vector<Vector3> positions;
  std::vector<Quaternion> rotations;
  for (int frame = 0; frame < 420; ++frame) {
    // Taken before frame 360 is stepped, so the later comparison covers the last 60 of the 420
    // frames, one second.
    if (frame == 360)
      for (const Ref<Rigidbody>& rb : ragdoll->_rbs) {
        positions.push_back(rb->position());
        rotations.push_back(rb->rotation());
      }
    world.Step();
    for (const Ref<Rigidbody>& rb : ragdoll->_rbs)
      fastest = std::max(fastest, rb->velocity().magnitude());
  }
  // A fall from head height stays well under 8 m/s; a rig fighting its joints or its own
  // colliders flies apart much faster.
  EXPECT_LT(fastest, 8.f * std::sqrt(scale));
  for (std::size_t i = 0; i < ragdoll->_rbs.size(); ++i) {
    const Rigidbody* rb = ragdoll->_rbs[i].get();
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(rb->IsSleeping()) << rb->GetName() << " still simulated";
    // The snapshot vectors were filled in _rbs order, so index i is the same body in all three.
    EXPECT_LT(Vector3::Distance(positions[i], rb->position()), 0.06f * scale)
        << rb->GetName() << " creeps";
    EXPECT_LT(Quaternion::Angle(rotations[i], rb->rotation()), 20.f) << rb->GetName() << " turns";
    EXPECT_GT(LowestPoint(rb->GetComponent<Collider>()), -0.02f)
        << rb->GetName() << " sank into the ground";
    // The character was placed at the origin, so the length of x and z alone is how far a bone has
    // strayed sideways; its height is left to the other checks.
    const Vector3 p = rb->position();
    EXPECT_LT(Vector3(p.x, 0.f, p.z).magnitude(), 1.6f * scale) << rb->GetName() << " flew off";
  }
  EXPECT_LT(pelvis->position().y, 0.35f * scale) << "it does not lie on the ground";
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u)
      << (log.lines().empty() ? "" : log.lines().front().message);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, CharacterTemplates,
    ::testing::Values(CharacterCase{"EnemyTerrorist", "Templates/Combat/EnemyTerrorist", "Shooting",
                                    "Materials/Combat/EnemyDead"},
                      CharacterCase{"EnemyBoss", "Templates/Combat/EnemyBoss", "BossShooting",
                                    "Materials/Combat/EnemyDead"},
                      CharacterCase{"EnemyBarrage", "Templates/Combat/EnemyBarrage", "Shooting",
                                    "Materials/Combat/EnemyDead"},
                      CharacterCase{"CivilHuman", "Templates/Combat/CivilHuman", "Idle",
                                    "Materials/Combat/CivilDead"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aegis
