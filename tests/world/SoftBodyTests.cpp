// Jelly meshes spring back on their own mesh copy; dents stay; rubber followers lag.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"
#include "world/DeformationObject.h"
#include "world/JellyObject.h"
#include "world/RubberEffect.h"

namespace aegis::testing {
namespace {

// Deforms meshes and transforms at run time and measures how far they stray from their rest state.
// The tests step the world once so the components can take their starting state, then apply
// pressure, a dent or a new pose and compare with the positions kept from before. MaxDisplacement
// reduces a jelly to its largest vertex offset, which serves both to prove movement and to prove
// rest. The vertex guard test needs no steps and drives a single JellyVertex with a fixed time
// step.
float MaxDisplacement(const JellyObject* j) {
  float m = 0.f;
  for (const JellyVertex& v : j->jellyVertices)
    m = std::max(m, v.GetCurrentDisplacement().magnitude());
  return m;
}

TEST(World, JellyWobblesOnItsOwnCopyAndSettles) {
  TestWorld world;
  const Mesh* sphere = Mesh::GetPrimitive(PrimitiveType::Sphere);
  const std::vector<Vector3> before = sphere->vertices;
  // Only the first jelly is pressed; the second is there to show that nothing leaks over through a
  // shared mesh.
  JellyObject* jellies[2];
  for (JellyObject*& j : jellies) {
    GameObject* go = CreatePrimitive(PrimitiveType::Sphere, "Jelly");
    j = go->AddComponent<JellyObject>();
  }
  world.Step();
  ASSERT_NE(jellies[0]->mesh(), nullptr);
  EXPECT_NE(jellies[0]->mesh(), jellies[1]->mesh()) << "one copy per instance";
  EXPECT_EQ(jellies[0]->meshFilter->mesh(), jellies[0]->mesh());

  // The point lies in front of the jelly on the negative z side, so the near vertices are pushed
  // towards positive z. A negative z displacement later can therefore only come from the spring
  // swinging back past rest.
  jellies[0]->ApplyPressureToPoint({0.f, 0.f, -0.6f}, 200.f);
  float peak = 0.f;
  bool crossed = false;  // the front vertex swings past its rest place and back
  const auto front =
      std::min_element(jellies[0]->jellyVertices.begin(), jellies[0]->jellyVertices.end(),
                       [](const JellyVertex& a, const JellyVertex& b) {
                         return a.initialVertexPosition.z < b.initialVertexPosition.z;
                       })
          ->verticeIndex;
  // Each frame is exactly the per-vertex spring law, bit for bit: a twin stepped by it.
  std::vector<JellyVertex> twin = jellies[0]->jellyVertices;
  // Plain comparison of the components with no tolerance, since the test demands identical bits.
  const auto same = [](const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  for (int i = 0; i < 600; ++i) {
    world.Step();
    if (i < 100) {
      int differ = 0;
      for (std::size_t k = 0; k < twin.size(); ++k) {
        JellyVertex& t = twin[k];
        // The order matters: spring pull, then damping, then movement with the new velocity. Any
        // other order gives different values. The twin was copied after the pressure was applied,
        // so it starts with the same velocities.
        t.UpdateVelocity(jellies[0]->bounceSpeed);
        t.Settle(jellies[0]->stiffness);
        t.currentVertexPosition += t.currentVelocity * Time::deltaTime;
        const JellyVertex& v = jellies[0]->jellyVertices[k];
        // Counts a vertex once if its velocity, its position or the position written to the mesh
        // is off.
        differ += !same(v.currentVelocity, t.currentVelocity) ||
                  !same(v.currentVertexPosition, t.currentVertexPosition) ||
                  !same(jellies[0]->mesh()->vertices[k], t.currentVertexPosition);
      }
      ASSERT_EQ(differ, 0) << "frame " << i;
    }
    peak = std::max(peak, MaxDisplacement(jellies[0]));
    // The index found above is used directly here, so jellyVertices must stay in mesh vertex
    // order.
    const JellyVertex& v = jellies[0]->jellyVertices[static_cast<std::size_t>(front)];
    if (v.GetCurrentDisplacement().z < -1e-3f) crossed = true;
  }
  EXPECT_GT(peak, 0.01f);
  EXPECT_TRUE(crossed);
  EXPECT_LT(MaxDisplacement(jellies[0]), 1e-3f) << "settled";
  EXPECT_EQ(sphere->vertices, before) << "the shared mesh asset never changes";
  EXPECT_EQ(MaxDisplacement(jellies[1]), 0.f);
}

// Bullets are trigger spheres flying flat: one passing through the jelly shakes it.
TEST(World, JellyShakesWhenABulletFliesThrough) {
  TestWorld world;
  GameObject* blob = CreatePrimitive(PrimitiveType::Sphere, "JellyBlob");
  blob->AddComponent<SphereCollider>()->SetRadius(0.5f);
  auto* jelly = blob->AddComponent<JellyObject>();
  GameObject* bullet = GameObject::Create("Bullet");
  bullet->transform->SetPosition({0.f, 0.2f, -4.f});
  auto* body = bullet->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  auto* c = bullet->AddComponent<SphereCollider>();
  c->SetRadius(0.18f);
  c->SetIsTrigger(true);
  // The jelly gets a step at rest before the bullet starts moving.
  world.Step();
  body->SetVelocity({0.f, 0.f, 12.f});
  float peak = 0.f;
  for (int i = 0; i < 60; ++i) {
    world.Step();
    // The largest value over all frames is kept, because the jelly may have calmed down again by
    // the last one.
    peak = std::max(peak, MaxDisplacement(jelly));
  }
  EXPECT_GT(peak, 0.005f);
}

TEST(World, JellyVertexGuards) {
  TestWorld world;
  GameObject* go = GameObject::Create("Holder");
  // Set by hand because no step runs here; the numbers below depend on it.
  Time::deltaTime = 0.5f;
  JellyVertex v(0, {1.f, 0.f, 0.f});
  v.currentVelocity = {3.f, 0.f, 0.f};
  v.Settle(4.f);  // 1 - 4 * 0.5 < 0: the velocity is cancelled, never reversed
  EXPECT_EQ(v.currentVelocity, Vector3::zero);
  // At zero distance there is no direction to push in, so the velocity must stay zero and not
  // become NaN.
  v.ApplyPressureToVertex(go->transform, {1.f, 0.f, 0.f}, 50.f);  // from the vertex itself
  EXPECT_EQ(v.currentVelocity, Vector3::zero);
  v.ApplyPressureToVertex(go->transform, {0.f, 0.f, 0.f}, 2.f);  // d = 1: 2 / 2 * 0.5
  EXPECT_NEAR(v.currentVelocity.x, 0.5f, 1e-6f);
}

TEST(World, DentsStayInsideTheRadiusOnTheirOwnCopy) {
  TestWorld world;
  GameObject* go = CreatePrimitive(PrimitiveType::Cube, "Car");
  auto* d = go->AddComponent<DeformationObject>();
  d->maxDeform = 0.2f;
  world.Step();
  const Vector3 hit{0.5f, 0.5f, 0.5f};  // a corner, in the cube's own space too
  d->AddDepresion(hit, 0.5f, 1.f);
  int moved = 0;
  for (std::size_t i = 0; i < d->meshVerticies.size(); ++i) {
    const Vector3 s = d->startingVerticies[i], v = d->meshVerticies[i];
    if (v == s) continue;
    ++moved;
    EXPECT_LT((s - hit).magnitude(), 0.5f) << "moved from outside the radius";
    // The limit holds per axis, so a vertex pushed on all three may move 0.2 × √3, about 0.346.
    EXPECT_LE((s - v).magnitude(), 0.2f * std::sqrt(3.f) + 1e-5f);
    EXPECT_TRUE(v.x <= s.x && v.y <= s.y && v.z <= s.z) << "pushed towards lower coordinates";
  }
  // Without this the loop would also pass if the dent had moved nothing.
  EXPECT_GT(moved, 0);
  EXPECT_EQ(d->mesh()->vertices, d->meshVerticies);
  EXPECT_NE(Mesh::GetPrimitive(PrimitiveType::Cube)->vertices, d->meshVerticies);
}

TEST(World, RubberWithoutTranslationOnlyTurns) {
  TestWorld world;
  GameObject* go = GameObject::Create("Ear");
  auto* r = go->AddComponent<RubberEffect>();
  r->maxTranslation = 0.f;
  // Lets the follower take the unturned pose as its starting point before the jump.
  world.Step();
  // The animation moves and turns the part; the follower holds it back.
  go->transform->SetPositionAndRotation({1.f, 0.f, 0.f}, Quaternion::Euler(0.f, 90.f, 0.f));
  world.Step();
  EXPECT_NEAR((go->transform->position() - Vector3(1.f, 0.f, 0.f)).magnitude(), 0.f, 1e-5f);
  // The angle still missing to the animated pose: of the 90 degree turn, at most 5 may be held
  // back.
  const float turned =
      Quaternion::Angle(go->transform->rotation(), Quaternion::Euler(0.f, 90.f, 0.f));
  EXPECT_GT(turned, 1.f) << "lags behind the animated rotation";
  EXPECT_LE(turned, 5.f + 1e-3f) << "by at most maxRotationDegrees";
}

}  // namespace
}  // namespace aegis::testing
