// Trigger kinds and the trigger group that fires once.
#include <gtest/gtest.h>

#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "game/Params.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "world/Triggers.h"

namespace aegis::testing {
namespace {

// A started level: GameLogic over a one-level catalogue, no popups (so it starts at once).
struct LevelRig {
  TestWorld world;
  TempAssets files;
  TempDataFolder data;
  Log::Capture quiet;
  std::vector<bool> verdicts;
  Event<bool, const std::string&>::Token token = 0;

  LevelRig() {
    // The level files and Params have to exist before GameLogic, which uses them when the step
    // below starts the level.
    WriteSimpleLevels(files, 0, 1);
    GameObject::Create("Params")->AddComponent<Params>();
    GameObject::Create("GameLogic")->AddComponent<GameLogic>();
    token = GameLogic::VerdictGiven.Add(
        [this](bool win, const std::string&) { verdicts.push_back(win); });
    world.Step();
  }
  // The handler captures this rig, so it must be removed before the rig goes away; VerdictGiven is
  // static and outlives it.
  ~LevelRig() { GameLogic::VerdictGiven.Remove(token); }
};

template <class T>
T* MakeTrigger(const char* name, Vector3 at, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform->SetPosition(at);
  go->AddComponent<BoxCollider>()->SetSize({1.f, 1.f, 1.f});  // solid: the trigger makes it one
  // Added last, so the trigger finds its collider already on the object.
  return go->AddComponent<T>();
}

// The tag alone decides whether a mover counts as the player. Movers are kinematic, so they stay
// where they are put until teleported.
GameObject* MakeMover(const char* name, const char* tag, Vector3 at) {
  GameObject* go = GameObject::Create(name);
  go->SetTag(tag);
  go->transform->SetPosition(at);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  return go;
}

// Sets the position on the body; the tests step the world afterwards so that the contact is
// noticed.
void Teleport(GameObject* go, Vector3 to) { go->GetComponent<Rigidbody>()->SetPosition(to); }

TEST(World, TriggerGroupFiresOnce) {
  struct Case {
    std::vector<Vector3> entries;  // where the player goes, one step each
    const char* what;
  };
  // Triggers at x 0 and 5, and a third overlapping the first at x 0.6.
  const Case cases[] = {
      {{{0, 0, 0}}, "one entry"},
      {{{0, 0, 0}, {5, 0, 0}}, "a second member afterwards fires nothing"},
      {{{0.3f, 0, 0}}, "two members entered in the same step fire once"},
  };
  // In the last case the player's box covers x 0.05 to 0.55. The first gate ends at 0.5 and the
  // third begins at 0.1, so both are touched in one step and only one may fire.
  for (const Case& c : cases) {
    TestWorld world;
    GameObject* root = GameObject::Create("Group");
    auto* group = root->AddComponent<TriggerGroup>();
    int fired = 0;
    for (Vector3 at : {Vector3{0, 0, 0}, Vector3{5, 0, 0}, Vector3{0.6f, 0, 0}}) {
      auto* t = MakeTrigger<PlayerTrigger>("Gate", at, root->transform);
      t->OnPlayerEntered.AddListener([&fired] { ++fired; });
      group->_triggers.emplace_back(t);
    }
    GameObject* player = MakeMover("Player", "Player", {0, 0, -10});
    // Settles the gates while the player is still well away from all of them.
    world.Step(2);
    for (Vector3 to : c.entries) {
      Teleport(player, to);
      world.Step(2);
    }
    EXPECT_EQ(fired, 1) << c.what;
    // The whole group is switched off, including gates the player never reached.
    for (const auto& t : group->_triggers) EXPECT_FALSE(t->IsOn()) << c.what;
  }
}

TEST(World, PlayerTriggerIgnoresOthersAndTheGroupToleratesDeadMembers) {
  TestWorld world;
  GameObject* root = GameObject::Create("Group");
  auto* group = root->AddComponent<TriggerGroup>();
  auto* gate = MakeTrigger<PlayerTrigger>("Gate", {0, 0, 0}, root->transform);
  auto* doomed = MakeTrigger<PlayerTrigger>("Doomed", {5, 0, 0}, root->transform);
  int fired = 0;
  gate->OnPlayerEntered.AddListener([&fired] { ++fired; });
  // The list keeps its entry for the doomed gate after that gate is destroyed, so the group has to
  // check each member before using it.
  group->_triggers = {gate, doomed};
  GameObject* crate = MakeMover("Crate", "Untagged", {0, 0, -10});
  world.Step(2);
  Object::Destroy(doomed->gameObject);
  Teleport(crate, {0, 0, 0});
  world.Step(2);
  EXPECT_EQ(fired, 0) << "only the player counts";
  // Any contact closes the group, the reacting trigger included, without touching the dead one.
  EXPECT_FALSE(gate->IsOn());
  // Tearing the group down with a dead member in its list must work as well.
  Object::Destroy(root);
  world.Step();
}

TEST(World, DestructiveTriggerDestroysWhateverEntersAfterTheStep) {
  TestWorld world;
  MakeTrigger<DestructiveTrigger>("Pit", {0, 0, 0});
  // Held by Ref, which turns false once the object is destroyed; a raw pointer could not be tested
  // afterwards.
  Ref<GameObject> player = MakeMover("Player", "Player", {0, 0, -10});
  Ref<GameObject> bullet = MakeMover("Bullet", "Untagged", {0, 0, -12});
  world.Step(2);
  Teleport(player, {0, 0, 0});
  Teleport(bullet, {0.2f, 0, 0});
  // One step must cover both the contact and the removal.
  world.Step();
  EXPECT_FALSE(player);
  EXPECT_FALSE(bullet);
}

TEST(World, GameOverTriggerFailsTheLevelForThePlayerOnly) {
  LevelRig rig;
  MakeTrigger<GameOverTrigger>("FailZone", {0, 0, 0});
  GameObject* crate = MakeMover("Crate", "Untagged", {0, 0, -10});
  GameObject* player = MakeMover("Player", "Player", {0, 0, -12});
  rig.world.Step(2);
  Teleport(crate, {0, 0, 0});
  rig.world.Step(2);
  // The crate has had two steps inside the zone, enough for a verdict if it counted.
  EXPECT_TRUE(rig.verdicts.empty());
  Teleport(player, {0, 0, 0});
  rig.world.Step(2);
  // Exactly one lost verdict, even though the player stays inside for a second step.
  EXPECT_EQ(rig.verdicts, std::vector<bool>{false});
}

}  // namespace
}  // namespace aegis::testing
