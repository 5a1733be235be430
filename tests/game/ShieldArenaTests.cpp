// The shield and the lines of fire in every shipped arena: the shield starts free and slides
// along the yard's walls, no sandbag cuts a line of fire, and under the real camera the shield
// stays under the finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/CivilHuman.h"
#include "combat/DestroyableObject.h"
#include "combat/Gun.h"
#include "combat/UnitEnemy.h"
#include "control/PlayerMovement.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"
#include "ui/PopupTapper.h"
#include "world/DynamicObstacle.h"

namespace aegis {
namespace {

// Every arena piece tools/arenas.py writes, so a new fight is covered as soon as it ships.
std::vector<std::string> ShippedArenas() {
  std::vector<std::string> names;
  const auto dir = std::filesystem::path(AEGIS_SOURCE_DIR) / "assets" / "Templates" / "Pieces";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".json" && stem.rfind("Arena", 0) == 0) names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The start piece and one arena where a level lays them (start at the origin, the arena 10
// ahead), with no camera: the pointer's world point is then (x, 0, y) in pixels, so a drag of
// n pixels asks for n units (times the depth stretch) and only the yard stops the shield.
class ArenaYard : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    previousRoot = Resources::Root();
    Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
    world.frameTime = 0.02f;
    Input::SetScreenSize(1080, 1920);
    GameObject* start = Resources::LoadTemplate("Templates/Pieces/Start");
    GameObject* arena = Resources::LoadTemplate(std::string("Templates/Pieces/") + GetParam());
    ASSERT_NE(start, nullptr);
    ASSERT_NE(arena, nullptr);
    Instantiate(start, Vector3::zero, Quaternion::identity);
    Instantiate(arena, Vector3{0.f, 0.f, 10.f}, Quaternion::identity);
    shield = FindObjectOfType<PlayerMovement>();
    ASSERT_NE(shield, nullptr);
    world.Step();
  }
  void TearDown() override { Resources::SetRoot(previousRoot); }

  Vector3 Position() const { return shield->rb->position(); }
  // Presses at the middle of the screen, moves by `travel` pixels and holds for `seconds`.
  void Drag(Vector2 travel, float seconds) {
    const Vector2 from{540.f, 960.f};
    world.SetPointer(from, true);
    world.Step();
    world.SetPointer(from + travel, true);
    world.StepSeconds(seconds);
  }
  void Release() {
    world.SetPointer({540.f, 960.f}, false);
    world.Step(2);
  }

  testing::TestWorld world;
  std::filesystem::path previousRoot;
  PlayerMovement* shield = nullptr;
};

TEST_P(ArenaYard, FromItsStartTheShieldMovesEveryWay) {
  struct Row {
    const char* name;
    Vector2 travel;  // pixels
    Vector3 along;   // the world direction it must move in
  };
  const Row rows[] = {
      {"back", {0.f, -20.f}, {0.f, 0.f, -1.f}},
      {"left", {-20.f, 0.f}, {-1.f, 0.f, 0.f}},
      {"right", {20.f, 0.f}, {1.f, 0.f, 0.f}},
      {"forward", {0.f, 20.f}, {0.f, 0.f, 1.f}},
  };
  const Vector3 start = Position();
  for (const Row& row : rows) {
    shield->rb->SetPosition(start);
    Drag(row.travel, 0.5f);
    const float moved = Vector3::Dot(Position() - start, row.along);
    EXPECT_GE(moved, 1.f) << GetParam() << " " << row.name << ": " << start << " -> " << Position();
    Release();
  }
}

// With the finger far beyond a side wall, dragging it forward slides the shield along the wall
// at once; it neither sticks to the wall nor leaves the yard.
TEST_P(ArenaYard, PressedIntoASideWallTheShieldSlidesAlongIt) {
  const Vector3 start = Position();
  const Vector2 from{540.f, 960.f};
  world.SetPointer(from, true);
  world.Step();
  world.SetPointer(from + Vector2{30.f, 0.f}, true);
  world.StepSeconds(0.6f);
  const Vector3 atWall = Position();
  EXPECT_GT(atWall.x, start.x + 1.5f);
  EXPECT_LT(atWall.x, 3.f) << "through the wall";
  // The finger 30 units beyond the wall, then 1 pixel back (2.37 units of target): the shield
  // slides back level with the target, in about the time it takes in the open (0.2 s).
  world.SetPointer(from + Vector2{30.f, -1.f}, true);
  world.StepSeconds(0.3f);
  EXPECT_NEAR(Position().z, atWall.z - 2.37f, 0.2f) << atWall << " -> " << Position();
  EXPECT_NEAR(Position().x, atWall.x, 0.05f);
  // and forward again, past its start
  world.SetPointer(from + Vector2{30.f, 1.f}, true);
  world.StepSeconds(0.5f);
  EXPECT_NEAR(Position().z, atWall.z + 2.37f, 0.2f) << atWall << " -> " << Position();
}

// Sandbags never break: if one stood in a gunman's line of fire to a civilian for good, a fight
// down to those two could never end. Every pair's flat flight from the muzzle is swept for one;
// a sandbag on moving cover may cut a line for a while, but not at every moment of its cycle.
TEST_P(ArenaYard, NoSandbagCutsAnyLineOfFire) {
  const auto enemies = FindObjectsOfType<UnitEnemy>();
  const auto civils = FindObjectsOfType<CivilHuman>();
  ASSERT_FALSE(enemies.empty());
  ASSERT_FALSE(civils.empty());
  struct Lane {
    std::string name;
    Vector3 from, to;
    bool everOpen = false;
  };
  std::vector<Lane> lanes;
  for (UnitEnemy* e : enemies)
    for (const Ref<Gun>& gun : e->guns) {
      if (!gun || !gun->bulletSpawnPosTrans) continue;
      for (CivilHuman* c : civils)
        lanes.push_back({e->gameObject->GetName() + " -> " + c->gameObject->GetName(),
                         gun->bulletSpawnPosTrans->position(), c->transform->position()});
    }
  RaycastHit hits[32];
  // The slowest cover (0.08 cycles a second) goes there and back in 25 s.
  const int samples = FindObjectsOfType<DynamicObstacle>().empty() ? 1 : 60;
  for (int sample = 0; sample < samples; ++sample) {
    for (Lane& lane : lanes) {
      Vector3 to = lane.to - lane.from;
      to.y = 0.f;
      const int n =
          Physics::SphereCastNonAlloc(lane.from, 0.18f, to.normalized(), hits, to.magnitude());
      bool cut = false;
      for (int i = 0; i < n; ++i) {
        const GameObject* hit = hits[i].collider->gameObject;
        const bool sandbag = hit->GetComponent<Sandbag>() ||
                             (hit->transform->parent() &&
                              hit->transform->parent()->gameObject->GetComponent<Sandbag>());
        if (!sandbag) continue;
        cut = true;
        EXPECT_TRUE(hit->GetComponentInParent<DynamicObstacle>())
            << GetParam() << ": a standing sandbag cuts " << lane.name;
      }
      lane.everOpen = lane.everOpen || !cut;
    }
    world.StepSeconds(0.5f);
  }
  for (const Lane& lane : lanes)
    EXPECT_TRUE(lane.everOpen) << GetParam() << ": moving cover never clears " << lane.name;
}

TEST(ShippedArenas, TheListFindsThePieces) {
  const auto names = ShippedArenas();
  EXPECT_NE(std::find(names.begin(), names.end(), "ArenaTutorial1"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Meadow"), names.end());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ArenaYard, ::testing::ValuesIn(ShippedArenas()),
                         [](const auto& info) { return info.param; });

// The shipped game scene on the portrait reference screen (540 x 960): once the first level has
// started, a sideways drag that starts on the shield moves it on screen about as far as the
// finger went, so it stays under the finger.
TEST(ShieldCamera, ASidewaysDragKeepsTheShieldUnderTheFinger) {
  testing::TestWorld world;
  testing::TempDataFolder data;
  const auto previousRoot = Resources::Root();
  Resources::SetRoot(std::filesystem::path(AEGIS_SOURCE_DIR) / "assets");
  ASSERT_TRUE(Prefs::Open(data.dir()));
  SceneLoader::Install();
  PopupTapper::Enable(0.5f);
  ASSERT_TRUE(SceneManager::LoadSceneNow(SceneManager::BuildList()[1]));
  ASSERT_TRUE(world.StepUntil([] { return GameLogic::Instance->IsStarted(); }, 600));
  PopupTapper::Disable();
  world.Step(30);  // the tap's release is over

  PlayerMovement* shield = FindObjectOfType<PlayerMovement>();
  Camera* cam = Camera::main();
  ASSERT_NE(shield, nullptr);
  ASSERT_NE(cam, nullptr);
  const Vector3 plate{0.f, 0.85f, 0.f};  // the plate's centre above the shield's root
  auto onScreen = [&] { return cam->WorldToScreenPoint(shield->rb->position() + plate); };
  for (float travel : {120.f, -120.f, -100.f}) {  // there and back, then into the left half
    const Vector3 from = onScreen();
    // A finger moves 10 px per frame, then rests until the shield has caught up.
    for (int i = 0; i <= 10; ++i) {
      world.SetPointer({from.x + travel * static_cast<float>(i) / 10.f, from.y}, true);
      world.Step();
    }
    world.StepSeconds(0.5f);
    const Vector3 to = onScreen();
    const float ratio = (to.x - from.x) / travel;
    EXPECT_GE(ratio, 0.8f) << travel << " px: " << from << " -> " << to;
    EXPECT_LE(ratio, 1.2f) << travel << " px: " << from << " -> " << to;
    world.SetPointer({to.x, to.y}, false);
    world.Step(2);
  }
  Resources::SetRoot(previousRoot);
}

}  // namespace
}  // namespace aegis
