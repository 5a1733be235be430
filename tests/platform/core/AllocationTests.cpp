// A steady frame that creates nothing must not touch the heap. Counts every global allocation
// while a window is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "support/TestWorld.h"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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

  g_allocations = 0;
  g_counting = true;
  world.Step(300);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
}

}  // namespace
}  // namespace aegis
