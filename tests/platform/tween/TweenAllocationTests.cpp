// Running tweens, and a tween replaced every frame (the follow-camera pattern), must not touch
// the heap once warm.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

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
  long allocations;
  {
    testing::AllocationCounter counter;
    world.Step(30);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(updates, 33 * 100);
}

}  // namespace
}  // namespace aegis
