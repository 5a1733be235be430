/*
 * Loads object templates from JSON and checks three things: how references are remapped when a
 * template is copied, how overrides stack through nested instances, and what remains of a template
 * with errors in it. Files are written first, then loaded through Resources or as part of a scene;
 * the results are read back from Linker and Mover, whose fields hold the references and plain
 * values under test. Log captures pin down the error lines, so both their number and their wording
 * matter here.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "TestTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

class TemplatesTest : public ::testing::Test {
 protected:
  TestWorld world;
  TempAssets files;
};

// A root with a child; the root's Linker points at the child, at its sibling component, at
// an asset and at another template.
constexpr const char* kTurret = R"({
  "objects": [{
    "id": "root", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
    "components": [
      {"$type": "Linker", "id": "link", "hp": 5, "other": "#barrel", "peer": "#link",
       "config": "@Configs/Gun", "prefab": "@Templates/Bullet", "points": ["#barrel", "#root"],
       "onPoke": [{"target": "#link", "method": "Poke"}]},
      {"$type": "Mover", "enabled": false, "mood": "Angry"}
    ],
    "children": [{"id": "barrel", "name": "Barrel", "active": false, "scale": [2, 2, 2]}]
  }]
})";

TEST_F(TemplatesTest, InstantiateRemapsReferencesInsideTheCopyAndKeepsOthers) {
  files.Write("Configs/Gun", R"({"$type": "TestAsset"})");
  files.Write("Templates/Bullet", R"({"objects": [{"components": [{"$type": "Mover"}]}]})");
  files.Write("Templates/Turret", kTurret);
  // The original must be kept apart from live scenes: it sits in a template store, and the copy
  // made below is what wakes.
  GameObject* original = Resources::LoadTemplate("Templates/Turret");
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->GetName(), "Turret");  // a root without a name takes the file's
  EXPECT_TRUE(original->scene()->isTemplateStore);
  EXPECT_EQ(original->GetComponent<Linker>()->awakes, 0);  // originals never wake

  GameObject* copy = Instantiate(original);
  ASSERT_NE(copy, nullptr);
  auto* link = copy->GetComponent<Linker>();
  Transform* barrel = copy->transform->Find("Barrel");
  ASSERT_NE(barrel, nullptr);
  // Awake ran on the copy alone; the original was checked at zero above.
  EXPECT_EQ(link->awakes, 1);
  EXPECT_EQ(link->hp, 5);
  // The file's "#barrel" was bound inside the original, so the copy has to point at its own
  // barrel, or changes made through it would reach the template.
  EXPECT_EQ(link->other.get(), barrel->gameObject);
  EXPECT_EQ(link->peer.get(), link);
  ASSERT_EQ(link->points.size(), 2u);
  EXPECT_EQ(link->points[0].get(), barrel);
  // "#root" in a list of Transform references yields the transform of that object, and "#barrel"
  // above does the same.
  EXPECT_EQ(link->points[1].get(), copy->transform);
  ASSERT_EQ(link->onPoke.calls.size(), 1u);
  // The event's target is remapped like any other inner reference. Invoke then calls Poke on the
  // copy, which takes hp from 5 to 6; a target left on the original would leave it at 5.
  EXPECT_EQ(link->onPoke.calls[0].target.get(), link);
  link->onPoke.Invoke();
  EXPECT_EQ(link->hp, 6);
  // Outside the hierarchy: shared.
  EXPECT_EQ(link->config.get(), Resources::Load("Configs/Gun"));
  EXPECT_EQ(link->prefab.get(), Resources::LoadTemplate("Templates/Bullet"));

  EXPECT_TRUE(copy->CompareTag("Player"));
  EXPECT_EQ(copy->layer, 3);
  EXPECT_EQ(copy->transform->position(), Vector3(1, 2, 3));
  // Rotations are compared by the angle between them, because the stored components may differ by
  // rounding.
  EXPECT_LT(Quaternion::Angle(copy->transform->rotation(), Quaternion::Euler(0, 90, 0)), 1e-2f);
  EXPECT_FALSE(barrel->gameObject->activeSelf());
  EXPECT_EQ(barrel->localScale(), Vector3(2, 2, 2));
  auto* mover = copy->GetComponent<Mover>();
  // The file's "enabled" and "active" switches must survive the copy, for the component here and
  // for the barrel object above.
  EXPECT_FALSE(mover->enabled());
  EXPECT_EQ(mover->mood, Mood::Angry);
}

TEST_F(TemplatesTest, NestedInstancesTakeOverridesAtEveryLevel) {
  // The innermost level gives the base values: speed 1 and trigger hp 1. The soldier raises both
  // to 2 and the scene raises sarge's to 3, so the number found tells which level won.
  files.Write("Templates/Gun", R"({"objects": [{
    "components": [{"$type": "Mover", "speed": 1}],
    "children": [{"id": "muzzle", "components": [{"$type": "Linker", "id": "trigger", "hp": 1}]}]
  }]})");
  // An id inside an instance is reached through the instance's own id, as in "#gun.muzzle".
  // Override keys are relative to the instance: a class name means a component of its root,
  // "#trigger" a component by id.
  files.Write("Templates/Soldier", R"({"objects": [{
    "id": "body",
    "components": [{"$type": "Linker", "other": "#gun.muzzle"}],
    "children": [{"id": "gun", "template": "@Templates/Gun", "name": "Rifle", "position": [0, 1, 0],
                  "overrides": {"Mover": {"speed": 2}, "#trigger": {"hp": 2},
                                "#muzzle": {"name": "Tip"}}}]
  }]})");
  // The scene overrides the soldier's inner gun through the id path the soldier gives it.
  files.Write("Scenes/Yard", R"({"objects": [
    {"id": "sarge", "template": "@Templates/Soldier",
     "overrides": {"#gun/Mover": {"speed": 3, "mood": "Angry"}, "#gun.trigger": {"hp": 3}}},
    {"id": "private", "template": "@Templates/Soldier", "position": [5, 0, 0]},
    {"components": [{"$type": "Linker", "other": "#sarge.gun.muzzle"}]}
  ]})");
  // The scene is put in the build list before it is loaded by name.
  SceneManager::SetBuildList({"Yard"});
  Log::Capture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
  // The first log line is read when the check fails, which means at least one error is there; on
  // success the streamed part is not evaluated.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.lines()[0].message;

  // The template itself carries its own overrides.
  GameObject* soldier = Resources::LoadTemplate("Templates/Soldier");
  Transform* tip = soldier->transform->Find("Rifle/Tip");
  ASSERT_NE(tip, nullptr);
  // The soldier's override of "#trigger" replaces the gun's hp of 1 even in the stored template,
  // and "#muzzle" has renamed the object to Tip.
  EXPECT_EQ(tip->GetComponent<Linker>()->hp, 2);
  EXPECT_EQ(soldier->GetComponent<Linker>()->other.get(), tip->gameObject);
  // Overrides are applied to the nested instance, so the Gun template keeps its own speed of 1.
  EXPECT_EQ(Resources::LoadTemplate("Templates/Gun")->GetComponent<Mover>()->speed, 1.f);

  // Objects are found by name, not by id: "sarge" is an id, and the name Soldier comes from the
  // template's file.
  GameObject* sarge = GameObject::Find("Soldier");
  ASSERT_NE(sarge, nullptr);
  auto roots = SceneManager::GetActiveScene()->GetRootGameObjects();
  ASSERT_EQ(roots.size(), 3u);
  Transform* sargeGun = roots[0]->transform->Find("Rifle");
  Transform* privateGun = roots[1]->transform->Find("Rifle");
  EXPECT_EQ(sargeGun->GetComponent<Mover>()->speed, 3.f);
  EXPECT_EQ(sargeGun->GetComponent<Mover>()->mood, Mood::Angry);
  EXPECT_EQ(sargeGun->Find("Tip")->GetComponent<Linker>()->hp, 3);
  // The second soldier has no overrides in the scene, so it keeps the soldier's values of 2. A 3
  // here would mean that sarge's overrides had leaked into the shared template.
  EXPECT_EQ(privateGun->GetComponent<Mover>()->speed, 2.f);
  EXPECT_EQ(privateGun->Find("Tip")->GetComponent<Linker>()->hp, 2);
  // The gun's offset stays local to its soldier, while the scene's position applies to the
  // soldier's root.
  EXPECT_EQ(privateGun->localPosition(), Vector3(0, 1, 0));
  EXPECT_EQ(roots[1]->transform->position(), Vector3(5, 0, 0));
  // References into instances reach the copies, not the template.
  EXPECT_EQ(roots[2]->GetComponent<Linker>()->other.get(), sargeGun->Find("Tip")->gameObject);
  EXPECT_EQ(roots[0]->GetComponent<Linker>()->other.get(), sargeGun->Find("Tip")->gameObject);
}

TEST_F(TemplatesTest, BrokenPiecesAreLeftOutWithOneLineEach) {
  // The template names itself as its own child. The load has to stop at that child, or it would
  // recurse without end.
  files.Write("Templates/Loop",
              R"({"objects": [{"children": [{"template": "@Templates/Loop"}]}]})");
  files.Write("Templates/Patchy", R"({"objects": [{
    "components": [{"$type": "Linker", "other": "#ghost", "hp": 4}, {"$type": "Nope"}],
    "children": [{"template": "@Templates/Missing"}, {"name": "kept", "colour": 1}]
  }]})");
  Log::Capture log;
  GameObject* loop = Resources::LoadTemplate("Templates/Loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->transform->childCount(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Templates/Loop.json: objects[0].children[0].template: "
                           "@Templates/Loop contains an instance of itself"));
  // Cleared so that the count of four below covers Patchy alone.
  log.Clear();

  GameObject* patchy = Resources::LoadTemplate("Templates/Patchy");
  ASSERT_NE(patchy, nullptr);
  // The exact count guards against one fault being reported twice or causing follow-up errors; the
  // loop below then checks the wording.
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
  for (const char* m :
       {"objects[0].components[0].other: dangling reference: no object with id 'ghost'",
        "objects[0].components[1].$type: unknown class Nope",
        "objects[0].children[0].template: missing template",
        "objects[0].children[1].colour: unknown field of an object"})
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Templates/Patchy.json: ") + m)) << m;
  EXPECT_EQ(patchy->GetComponent<Linker>()->hp, 4);  // the rest of the values still arrive
  // The missing template leaves no empty child behind, whereas the unknown "colour" costs "kept"
  // that one field and not its place.
  ASSERT_EQ(patchy->transform->childCount(), 1);
  EXPECT_EQ(patchy->transform->GetChild(0)->gameObject->GetName(), "kept");
  log.Clear();

  // A second root is dropped before values are read; nothing may still point into it.
  files.Write("Templates/TwoRoots", R"({"objects": [
    {"id": "a", "components": [{"$type": "Linker", "other": "#b"}]},
    {"id": "b", "components": [{"$type": "Linker", "hp": 3}]}]})");
  GameObject* two = Resources::LoadTemplate("Templates/TwoRoots");
  ASSERT_NE(two, nullptr);
  // One line for the dropped root and one for the reference into it. The second says that 'b' was
  // left out, not that the id is unknown.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a template has one root object; 'b' is left out"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "other: dangling reference: 'b' was left out"));
  EXPECT_EQ(two->GetComponent<Linker>()->other.get(), nullptr);
}

}  // namespace
}  // namespace aegis::testing
