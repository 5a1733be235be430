// Running tweens, and a tween replaced every frame (the follow-camera pattern), must not touch
// the heap once warm. Counts every global allocation of this test program while a window is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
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
// The library's temporary buffers use these; they must pair with the deletes below.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace aegis {
namespace {

// Glides after a point, replacing its glide every frame.
class Glider : public Behaviour {
 public:
  void Update() override {
    Tweens::KillAll(transform);
    Tweens::Move(transform, {1, 2, 3}, Time::deltaTime * 0.2f).SetEase(Ease::Linear);
  }
};

TEST(TweenAllocation, SteadyFramesDoNotAllocate) {
  testing::TestWorld world;
  float values[100] = {};
  int updates = 0;
  for (int i = 0; i < 100; ++i) {
    GameObject* go = GameObject::Create();
    Tweens::Move(go->transform, {1, 0, 0}, 2.f).SetLoops(-1, LoopType::Yoyo);
    Tween::To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.f,
              0.7f)
        .SetLoops(-1)
        .OnUpdate([&updates] { ++updates; });
    if (i % 10 == 0) go->AddComponent<Glider>();
  }
  world.Step(3);
  g_allocations = 0;
  g_counting = true;
  world.Step(30);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_EQ(updates, 33 * 100);
}

}  // namespace
}  // namespace aegis
