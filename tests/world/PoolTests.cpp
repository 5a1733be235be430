// Object pools hand out their prepared copies before new ones and take back only their own;
// game events reach the listeners that are enabled.
#include <gtest/gtest.h>

#include "platform/core/Instantiate.h"
#include "support/TestWorld.h"
#include "world/GameEvent.h"
#include "world/ObjectPool.h"

namespace aegis::testing {
namespace {

// Exercises a pool through its whole cycle of preparing, handing out and taking back copies, and
// an event through its listeners. PoolRig fills in the template, count and idle parent first and
// then calls StartPool, which places the prepared copies under Idle. The tests tell prepared
// copies from new ones by that parent, since GetObject leaves it as it was and new copies have
// none.
struct PoolRig {
  TestWorld world;
  GameObject* templ = GameObject::Create("Spark");
  GameObject* idle = GameObject::Create("Idle");
  ObjectPool* pool = nullptr;

  explicit PoolRig(int startCount) {
    templ->SetActive(false);
    pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
    pool->poolTemplate = templ;
    pool->startCount = startCount;
    pool->parent = idle->transform;
    pool->StartPool();
  }
};

TEST(World, PoolHandsOutPreparedCopiesThenNewOnes) {
  PoolRig rig(2);
  ASSERT_EQ(rig.idle->transform->childCount(), 2);
  std::vector<GameObject*> prepared;
  for (int i = 0; i < 2; ++i) prepared.push_back(rig.idle->transform->GetChild(i)->gameObject);
  GameObject* a = rig.pool->GetObject();
  GameObject* b = rig.pool->GetObject();
  GameObject* c = rig.pool->GetObject();
  // Membership is checked rather than order, so the test does not depend on which prepared copy
  // comes first.
  EXPECT_NE(std::find(prepared.begin(), prepared.end(), a), prepared.end());
  EXPECT_NE(std::find(prepared.begin(), prepared.end(), b), prepared.end());
  EXPECT_NE(a, b);
  EXPECT_EQ(std::find(prepared.begin(), prepared.end(), c), prepared.end()) << "a new copy";
  EXPECT_EQ(c->transform->parent(), nullptr);
  EXPECT_FALSE(c->activeSelf()) << "the active state is the template's";
  // Prepared and newly made copies both count as handed out.
  EXPECT_EQ(rig.pool->outCount(), 3u);
}

TEST(World, PoolTakesBackOnlyItsOwnOnce) {
  PoolRig rig(1);
  GameObject* out = rig.pool->GetObject();
  GameObject* stranger = GameObject::Create("Stranger");
  rig.pool->ReturnO(stranger);
  EXPECT_EQ(rig.pool->idleCount(), 0u);
  // A foreign object is left alone entirely: it is neither stored nor moved under Idle.
  EXPECT_EQ(stranger->transform->parent(), nullptr);
  rig.pool->ReturnO(out);
  rig.pool->ReturnO(out);
  EXPECT_EQ(rig.pool->idleCount(), 1u) << "returned twice, kept once";
  EXPECT_EQ(out->transform->parent(), rig.idle->transform);
  EXPECT_EQ(rig.pool->GetObject(), out);
}

TEST(World, PoolNeverHandsOutADeadCopy) {
  PoolRig rig(2);
  // This is the copy the next GetObject would pick, so the pool has to pass over it.
  Ref<GameObject> first = rig.idle->transform->GetChild(1)->gameObject;  // top of the stack
  Object::Destroy(first.get());
  rig.world.Step();
  GameObject* got = rig.pool->GetObject();
  ASSERT_NE(got, nullptr);
  EXPECT_FALSE(got->IsDestroyRequested());
  // Still under Idle, so it is the surviving prepared copy and not a new one.
  EXPECT_EQ(got->transform->parent(), rig.idle->transform);
}

TEST(World, GameEventReachesEnabledListenersOnly) {
  TestWorld world;
  GameEvent event;
  int heard[3] = {};
  std::vector<GameEventListener*> listeners;
  for (int i = 0; i < 3; ++i) {
    GameObject* go = GameObject::Create("Listener");
    // Kept inactive until the event and response are set, so the listener is enabled with both in
    // place.
    go->SetActive(false);
    auto* l = go->AddComponent<GameEventListener>();
    l->_event = &event;
    l->_response.AddListener([&heard, i] { ++heard[i]; });
    go->SetActive(true);
    listeners.push_back(l);
  }
  listeners[1]->SetEnabled(false);
  // A response that switches off a later listener: that one no longer hears this call.
  listeners[0]->_response.AddListener([&] { listeners[2]->SetEnabled(false); });
  // Listener 0 hears the call and switches off listener 2 before its turn; listener 1 was already
  // off.
  event.Invoke();
  EXPECT_EQ(heard[0], 1);
  EXPECT_EQ(heard[1], 0);
  EXPECT_EQ(heard[2], 0);
  listeners[2]->SetEnabled(true);
  // Had listener 0 survived, its response would switch listener 2 off again during the second
  // call.
  Object::Destroy(listeners[0]->gameObject);
  world.Step();
  event.Invoke();
  EXPECT_EQ(heard[0], 1);
  EXPECT_EQ(heard[2], 1);
}

}  // namespace
}  // namespace aegis::testing
