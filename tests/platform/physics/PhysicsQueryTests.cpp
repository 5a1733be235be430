// Ray casts, sphere sweeps and overlaps: filtering, fixed buffers, what a hit carries.
#include <gtest/gtest.h>

#include <array>

#include "PhysicsTestSupport.h"

namespace aegis {
namespace {

using testing::AddBox;
using testing::AddSphere;
using testing::BodyKind;
using testing::MakeThing;

// Along +z from the origin: a trigger at z = 2, a body's box on layer 8 at z = 4, a static box
// at z = 6.
class PhysicsRaycast : public ::testing::Test {
 protected:
  testing::TestWorld world;
  GameObject* trigger = nullptr;
  GameObject* crate = nullptr;
  GameObject* wall = nullptr;
  Rigidbody* crateBody = nullptr;

  void SetUp() override {
    trigger = MakeThing("Trigger", {0, 0, 2}, BodyKind::None).go;
    AddBox(trigger, {1, 1, 1}, true);
    auto c = MakeThing("Crate", {0, 0, 4}, BodyKind::Kinematic);
    crate = c.go;
    crateBody = c.rb;
    crate->layer = 8;
    // The collider sits on a child: hits name the child's collider and the body's transform.
    GameObject* lid = GameObject::Create("Lid", crate->transform);
    // Lid and crate share layer 8, so the masked-out row holds whether a query reads the layer of
    // the collider's object or of the body's.
    lid->layer = 8;
    AddBox(lid, {1, 1, 1});
    wall = MakeThing("Wall", {0, 0, 6}, BodyKind::None).go;
    AddBox(wall, {1, 1, 1});
  }
};

// The rows cast one ray from the origin along +z and vary its reach, mask and trigger rule. The
// near faces lie at z = 1.5 (trigger), 3.5 (lid) and 5.5 (wall), so the name of the object hit
// shows which filter applied.
TEST_F(PhysicsRaycast, ClosestHitFollowsMaskTriggersAndDistance) {
  struct Case {
    const char* name;
    float maxDistance;
    unsigned mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // collider's object, or null for no hit
  };
  const unsigned noLayer8 = Physics::DefaultRaycastLayers & ~(1u << 8);
  // In the last row the ray ends at 3, half a unit short of the lid. It would still reach the
  // trigger at 1.5, so that row needs Ignore to find nothing.
  for (const Case c : {
           Case{"triggers count", Mathf::Infinity, Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::Collide, "Trigger"},
           Case{"global setting counts them too", Mathf::Infinity, Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::UseGlobal, "Trigger"},
           Case{"triggers ignored", Mathf::Infinity, Physics::DefaultRaycastLayers,
                QueryTriggerInteraction::Ignore, "Lid"},
           Case{"layer 8 masked out", Mathf::Infinity, noLayer8, QueryTriggerInteraction::Ignore,
                "Wall"},
           Case{"too short", 3.f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore,
                nullptr},
       }) {
    RaycastHit hit;
    const bool found =
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr) << c.name;
    if (found) {
      EXPECT_EQ(hit.collider->GetName(), c.expected) << c.name;
    }
  }
}

TEST_F(PhysicsRaycast, HitCarriesPointNormalDistanceAndTheBody) {
  RaycastHit hit;
  // The direction has length 2, yet the distance must come out as 3.5 world units, so it may not
  // scale with that length. The start is off the axis, so x = 0.2 shows that the point lies on the
  // ray and not at the centre of the face.
  ASSERT_TRUE(Physics::Raycast({0.2f, 0.1f, 0}, {0, 0, 2}, hit, Mathf::Infinity, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 0.2f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 3.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
  EXPECT_EQ(hit.rigidbody.get(), crateBody);
  EXPECT_EQ(hit.transform.get(), crate->transform);
}

TEST_F(PhysicsRaycast, AllHitsComeNearestFirstIntoTheBuffer) {
  std::array<RaycastHit, 2> hits;
  // Three colliders lie on the ray, as triggers count here. The two-entry buffer keeps the nearest
  // two and leaves out the wall, and the result is the number of entries written.
  ASSERT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits), 2);
  EXPECT_EQ(hits[0].collider->GetName(), "Trigger");
  EXPECT_EQ(hits[1].collider->GetName(), "Lid");
  std::array<RaycastHit, 8> more;
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, more), 3);
  EXPECT_NEAR(more[2].distance, 5.5f, 1e-4f);
}

TEST_F(PhysicsRaycast, NewObjectsAreHitBeforeAnyStep) {
  crate->transform->SetPosition({0, 0, 40});  // teleports count once synced
  Physics::SyncTransforms();
  // Made after the sync, with no step before the cast, so the query itself has to pick up the new
  // collider. If it did not, the ray would run on to the wall at 5.5 instead of stopping at 3 -
  // 0.5 = 2.5.
  GameObject* late = MakeThing("Late", {0, 0, 3}, BodyKind::Dynamic).go;
  AddSphere(late, 0.5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Mathf::Infinity, Physics::AllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->GetName(), "Late");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

// The radii add up to 0.7 and ball i sits 0.5 * i below the start, so it is met after 0.5 * i -
// 0.7: ball 2 at 0.3, ball 31 at 14.8. For balls 0 and 1 this is negative, which means they
// overlap from the start.
TEST(PhysicsSweep, FortyCandidatesFillAThirtyTwoHitBufferWithTheNearest) {
  testing::TestWorld world;
  // A column of 40 balls below the origin, 0.5 apart; the two top ones overlap the start.
  for (int i = 0; i < 40; ++i)
    AddSphere(
        MakeThing("Ball" + std::to_string(i), {0, -0.5f * static_cast<float>(i), 0}, BodyKind::None)
            .go,
        0.2f);
  std::array<RaycastHit, 32> hits;
  const int n = Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {0, -1, 0}, hits);
  ASSERT_EQ(n, 32);
  EXPECT_EQ(hits[0].distance, 0.f);  // overlapping at the start
  EXPECT_EQ(hits[0].normal, (Vector3{0, 1, 0}));
  for (int i = 1; i < n; ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  // Balls 0 and 1 both overlap the start, so distance alone does not order them; the names still
  // require ball 0 first. They also show that balls 32 to 39 are the ones left out.
  for (int i = 0; i < n; ++i) EXPECT_EQ(hits[i].collider->GetName(), "Ball" + std::to_string(i));
  // Ball 5 at y = -2.5 is met when the sphere's centre reaches y = -1.8.
  EXPECT_NEAR(hits[5].distance, 1.8f, 0.01f);

  std::array<RaycastHit, 64> all;
  EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {0, -1, 0}, all), 40);
  // Within 2 units ball 5 is still met, at 1.8, but ball 6 would need 2.3, which leaves balls 0 to
  // 5.
  EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {0, -1, 0}, all, 2.f), 6);
}

TEST(PhysicsOverlap, SphereFindsWhatTouchesIt) {
  testing::TestWorld world;
  AddBox(MakeThing("Near", {1, 0, 0}, BodyKind::None).go, {1, 1, 1});         // face at x = 0.5
  AddBox(MakeThing("Far", {0, 1.205f, 0}, BodyKind::Dynamic).go, {1, 1, 1});  // 5 mm apart
  AddSphere(MakeThing("Zone", {0, 0, 1}, BodyKind::None).go, 0.6f, true);     // reaches z = 0.4
  std::vector<std::string> names;
  for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 0.7f)) names.push_back(c->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Near", "Zone"}));
  std::array<Collider*, 4> buffer{};
  // Ignoring triggers drops the zone, so just the first entry is filled.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.7f, buffer, Physics::AllLayers,
                                           QueryTriggerInteraction::Ignore),
            1);
  EXPECT_EQ(buffer[0]->GetName(), "Near");
}

}  // namespace
}  // namespace aegis
