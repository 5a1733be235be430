/*
 * Runs scene loading end to end on small JSON files: by build index, asynchronously with
 * activation held back, and with a template that does not exist. The fixture writes the files and
 * installs the loader before a test body runs; the tests then go through SceneManager and look at
 * the object tree that results.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "TestTypes.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.Write("Scenes/BuildList", R"({"scenes": ["Boot", "Game"]})");
    files.Write("Scenes/Boot", R"({"objects": [{"id": "boot"}]})");
    files.Write("Templates/Enemy", R"({"objects": [{"components": [{"$type": "Linker"}]}]})");
    // Ground's "#enemy" points forward to an object listed after it, so the reference cannot be
    // bound while ground is being read for the first time.
    files.Write("Scenes/Game", R"({"objects": [
      {"id": "ground", "components": [{"$type": "Linker", "other": "#enemy"}]},
      {"id": "enemy", "template": "@Templates/Enemy", "parent": "#ground"}
    ]})");
    SceneLoader::Install();
  }
  TestWorld world;
  TempAssets files;
};

TEST_F(ScenesTest, LoadByIndexFromTheBuildList) {
  ASSERT_EQ(SceneManager::BuildList(), (std::vector<std::string>{"Boot", "Game"}));
  SceneManager::LoadScene(1);
  // Index 1 is the second entry of the build list. The new scene is looked at after a frame has
  // run, not straight after the call.
  world.Step();
  Scene* s = SceneManager::GetActiveScene();
  EXPECT_EQ(s->name, "Game");
  EXPECT_EQ(s->buildIndex, 1);
  auto roots = s->GetRootGameObjects();
  ASSERT_EQ(roots.size(), 1u);  // the enemy was put under the ground by "parent"
  auto* ground = roots[0]->GetComponent<Linker>();
  ASSERT_EQ(roots[0]->transform->childCount(), 1);
  GameObject* enemy = roots[0]->transform->GetChild(0)->gameObject;
  EXPECT_EQ(ground->other.get(), enemy);
  // A count of one shows that neither the move under a parent nor the template copy wakes a
  // component twice.
  EXPECT_EQ(ground->awakes, 1);
  EXPECT_EQ(enemy->GetComponent<Linker>()->awakes, 1);
}

TEST_F(ScenesTest, AsynchronousLoadReportsProgressAndWaitsForActivation) {
  auto op = SceneManager::LoadSceneAsync("Game");
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  float last = 0.f;
  for (int i = 0; i < 10; ++i) {
    world.Step();
    EXPECT_GE(op->progress, last);
    last = op->progress;
  }
  // With activation held back, progress rises to 0.9 and stays there; the last tenth comes with
  // activation.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(SceneManager::GetActiveScene()->name, "Game");
  op->allowSceneActivation = true;
  world.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Game");
}

TEST_F(ScenesTest, AMissingTemplateLeavesThatObjectOut) {
  // Overwrites the Game scene from SetUp before anything has loaded it.
  files.Write("Scenes/Game",
              R"({"objects": [{"id": "a"}, {"template": "@Templates/Gone"}, {"id": "b"}]})");
  Log::Capture log;
  // False reports the error, yet the scene still becomes active with its two sound objects.
  EXPECT_FALSE(SceneManager::LoadSceneNow("Game"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Scenes/Game.json: objects[1].template: missing template"));
  auto roots = SceneManager::GetActiveScene()->GetRootGameObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->GetName(), "a");
  EXPECT_EQ(roots[1]->GetName(), "b");
}

}  // namespace
}  // namespace aegis::testing
