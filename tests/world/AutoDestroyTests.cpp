// Short-lived objects go after their delay of game time, and at a level change when asked.
#include <gtest/gtest.h>

#include "game/GameLogic.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"
#include "world/AutoDestroy.h"

namespace aegis::testing {
namespace {

TEST(World, AutoDestroyWaitsItsDelayOfGameTime) {
  TestWorld world;
  GameObject* go = GameObject::Create("Spark");
  go->AddComponent<AutoDestroy>()->_delay = 0.5f;
  Ref<GameObject> ref = go;
  world.StepSeconds(0.4f);
  EXPECT_TRUE(ref) << "gone before its delay";
  Time::timeScale = 0.f;
  world.StepSeconds(1.f);
  EXPECT_TRUE(ref) << "paused game time must not count";
  Time::timeScale = 1.f;
  world.StepSeconds(0.2f);
  EXPECT_FALSE(ref);
}

// Fields set before it wakes, as when it comes from data.
GameObject* Spawn(bool cleanUp) {
  GameObject* go = GameObject::Create("Effect");
  go->SetActive(false);
  auto* ad = go->AddComponent<AutoDestroy>();
  ad->_delay = 100.f;
  ad->_isCleanUpOnLevelChanged = cleanUp;
  go->SetActive(true);
  return go;
}

TEST(World, AutoDestroyCleansUpOnLevelChangeOnlyWhenAsked) {
  TestWorld world;
  Ref<GameObject> kept, cleaned;
  for (bool clean : {false, true}) {
    (clean ? cleaned : kept) = Spawn(clean);
  }
  world.Step();
  GameLogic::LevelChanged.Invoke();
  world.Step();
  EXPECT_TRUE(kept);
  EXPECT_FALSE(cleaned);
  // A disabled one no longer listens.
  Ref<GameObject> asleep = Spawn(true);
  world.Step();
  asleep->SetActive(false);
  GameLogic::LevelChanged.Invoke();
  world.Step();
  EXPECT_TRUE(asleep);
}

TEST(World, AutoDestroyResumesItsWaitWhenActivatedAgain) {
  TestWorld world;
  GameObject* go = GameObject::Create("Debris");
  go->AddComponent<AutoDestroy>()->_delay = 0.5f;
  Ref<GameObject> ref = go;
  world.StepSeconds(0.3f);
  go->SetActive(false);  // stops its wait
  world.StepSeconds(1.f);
  EXPECT_TRUE(ref) << "the time inactive does not count";
  go->SetActive(true);
  world.StepSeconds(0.1f);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.15f);
  EXPECT_FALSE(ref) << "the rest of its delay ran after it came back";
}

}  // namespace
}  // namespace aegis::testing
