// Floor pieces get eight thin walls from their mesh bounds.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"
#include "world/InnerPlanesAroundCollidersGenerator.h"

namespace aegis::testing {
namespace {

// World-space box of a wall's cube.
Bounds WallBox(GameObject* wall) {
  // The renderer is looked up on the child named Cube, so renaming that child in the generator
  // breaks these tests too.
  Transform* cube = wall->transform->Find("Cube");
  return cube->gameObject->GetComponent<MeshRenderer>()->bounds();
}

// The floor spans x 15 to 25 and z -3 to 3. Each side is covered by two walls of half its length,
// 10 / 2 = 5 along x and 6 / 2 = 3 along z, which makes the eight.
TEST(World, EdgeWallsOfATenBySixFloor) {
  TestWorld world;
  GameObject* floors = GameObject::Create("Floors");
  auto* gen = floors->AddComponent<InnerPlanesAroundCollidersGenerator>();
  GameObject* piece = CreatePrimitive(PrimitiveType::Cube, "Floor");
  piece->transform->SetParent(floors->transform);
  piece->transform->SetPosition({20.f, 0.f, 0.f});
  Mesh* flat = Mesh::Create("Floor10x6");
  flat->vertices = {{-5, 0, -3}, {5, 0, -3}, {5, 0, 3}, {-5, 0, 3}};
  flat->indices = {0, 2, 1, 0, 3, 2};
  flat->MarkModified();
  // Replaces the primitive's own cube mesh, so the walls are measured from the 10 by 6 bounds.
  piece->GetComponent<MeshFilter>()->SetMesh(flat);
  GameObject* empty = GameObject::Create("NoMesh", floors->transform);  // not a floor: skipped
  // The walls are read only after a step has run, and both children are already in place by then.
  world.Step();

  ASSERT_EQ(gen->colliderObjectsInside.size(), 8u);
  EXPECT_EQ(empty->transform->childCount(), 0);
  // prefix → (length along its axis, axis, centre x, centre z) in world space.
  struct Expect {
    float length;
    int axis;
    float x, z;
  };
  // Centres lie half a unit outside the edge: 20 - 5 - 0.5 = 14.5 on the left, 3 + 0.5 = 3.5 on
  // the up side. The halves sit a quarter of the side from the middle, 20 - 2.5 = 17.5. Note the
  // second word of the names: LeftUp is the half at negative z, while the Up walls stand at
  // positive z.
  const std::map<std::string, Expect> expected = {{"LeftUpGenCollider", {3, 2, 14.5f, -1.5f}},
                                                  {"LeftDownGenCollider", {3, 2, 14.5f, 1.5f}},
                                                  {"UpLeftGenCollider", {5, 0, 17.5f, 3.5f}},
                                                  {"UpRightGenCollider", {5, 0, 22.5f, 3.5f}},
                                                  {"RightUpGenCollider", {3, 2, 25.5f, -1.5f}},
                                                  {"RightDownGenCollider", {3, 2, 25.5f, 1.5f}},
                                                  {"DownLeftGenCollider", {5, 0, 17.5f, -3.5f}},
                                                  {"DownRightGenCollider", {5, 0, 22.5f, -3.5f}}};
  for (const Ref<GameObject>& w : gen->colliderObjectsInside) {
    ASSERT_TRUE(w);
    const auto it = expected.find(w->GetName());
    ASSERT_NE(it, expected.end()) << w->GetName();
    EXPECT_EQ(w->transform->parent(), piece->transform);
    const Bounds b = WallBox(w.get());
    const Vector3 size = b.size();
    EXPECT_NEAR(it->second.axis == 0 ? size.x : size.z, it->second.length, 1e-4f) << w->GetName();
    EXPECT_NEAR(b.center.x, it->second.x, 1e-4f) << w->GetName();
    EXPECT_NEAR(b.center.z, it->second.z, 1e-4f) << w->GetName();
    EXPECT_NEAR(size.y, 5.f, 1e-4f);
    EXPECT_NEAR(b.min().y, 0.f, 1e-4f) << "standing on the floor's height 0";
    GameObject* cube = w->transform->Find("Cube")->gameObject;
    EXPECT_FALSE(cube->GetComponent<MeshRenderer>()->enabled()) << "invisible by default";
    EXPECT_NE(cube->GetComponent<BoxCollider>(), nullptr);
  }
}

TEST(World, EdgeWallsSkipAFloorOfNoSize) {
  TestWorld world;
  GameObject* floors = GameObject::Create("Floors");
  // The root stays inactive while it is filled, so activating it below finds the flag, both pieces
  // and the log capture ready.
  floors->SetActive(false);
  auto* gen = floors->AddComponent<InnerPlanesAroundCollidersGenerator>();
  gen->isNeedShowGeneratedMesh = true;
  GameObject* piece = GameObject::Create("Flat", floors->transform);
  Mesh* none = Mesh::Create("Nothing");
  // A single vertex gives bounds of zero size, so there is no side to put a wall on.
  none->vertices = {{0, 0, 0}};
  none->MarkModified();
  piece->AddComponent<MeshFilter>()->SetMesh(none);
  GameObject* good = CreatePrimitive(PrimitiveType::Cube, "Good");
  good->transform->SetParent(floors->transform);
  Log::Capture log;
  floors->SetActive(true);
  world.Step();
  // One warning for the flat piece and none for the good one; skipping a piece must not stop the
  // pieces after it.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_EQ(piece->transform->childCount(), 0);
  // Flat has no children, so all eight walls come from Good.
  ASSERT_EQ(gen->colliderObjectsInside.size(), 8u);
  EXPECT_TRUE(gen->colliderObjectsInside[0]
                  ->transform->Find("Cube")
                  ->gameObject->GetComponent<MeshRenderer>()
                  ->enabled());
}

}  // namespace
}  // namespace aegis::testing
