// A steady frame that creates nothing must not touch the heap.
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

Event<int> g_tick;

class Busy : public Behaviour {
 public:
  int seen = 0;
  void OnEnable() override { g_tick.Add(this, &Busy::OnTick); }
  void OnDisable() override { g_tick.Remove(this, &Busy::OnTick); }
  void Update() override {
    transform->SetLocalPosition(transform->localPosition() + Vector3(0, 0, Time::deltaTime));
    seen += static_cast<int>(transform->position().z);
  }
  void LateUpdate() override { transform->Rotate(Vector3(0, 1, 0)); }
  void FixedUpdate() override { ++seen; }
  void OnTick(int v) { seen += v; }
};

class Raiser : public Behaviour {
 public:
  void Update() override { g_tick.Invoke(1); }
};

Routine Waiter(Behaviour* owner) {
  (void)owner;
  for (;;) {
    co_await NextFrame{};
    co_await WaitForSeconds{0.05f};
    co_await WaitForFixedUpdate{};
  }
}

TEST(CoreAllocation, SteadyFrameDoesNotAllocate) {
  testing::TestWorld world;
  GameObject* parent = GameObject::Create("parent");
  for (int i = 0; i < 200; ++i) {
    GameObject* go = GameObject::Create("busy", i % 2 ? parent->transform : nullptr);
    auto* b = go->AddComponent<Busy>();
    if (i % 4 == 0) b->StartCoroutine(Waiter(b));
  }
  GameObject::Create("raiser")->AddComponent<Raiser>();
  world.Step(120);  // let every list reach its working size

  long allocations;
  {
    testing::AllocationCounter counter;
    world.Step(300);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace aegis
