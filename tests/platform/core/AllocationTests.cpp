// A steady frame that creates nothing must not touch the heap; objects made after a scene change
// lie together again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/ObjectMemory.h"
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

// Objects freed in any order and tidied come back in address order, every slot once.
TEST(CoreAllocation, TidiedSlotsComeBackInAddressOrder) {
#if defined(AEGIS_SANITIZE)
  GTEST_SKIP() << "sanitizer builds use the global heap";
#else
  constexpr std::size_t kSize = 208;  // a size class no engine object uses in this test
  std::vector<void*> slots;
  for (int i = 0; i < 600; ++i) slots.push_back(object_memory::Allocate(kSize));
  std::vector<void*> freed = slots;
  std::shuffle(freed.begin(), freed.end(), std::mt19937(7));
  for (void* p : freed) object_memory::Free(p, kSize);
  object_memory::Tidy();

  std::vector<void*> again;
  for (std::size_t i = 0; i < slots.size(); ++i) again.push_back(object_memory::Allocate(kSize));
  EXPECT_TRUE(std::is_sorted(again.begin(), again.end(), std::less<void*>()));
  std::vector<void*> a = again, b = slots;
  std::sort(a.begin(), a.end(), std::less<void*>());
  std::sort(b.begin(), b.end(), std::less<void*>());
  EXPECT_EQ(a, b);
  for (void* p : again) object_memory::Free(p, kSize);
#endif
}

}  // namespace
}  // namespace aegis
