// Visual themes: the stored selection, stepping through themes, and the objects that follow it.
#include <gtest/gtest.h>

#include "config/VisualConfig.h"
#include "economy/EconomyTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "store/VisualManager.h"
#include "store/VisualVariant.h"

namespace aegis::testing {
namespace {

class Themes : public EconomyTest {
 protected:
  // Themes A, B, C in use; `start` is the fresh-install theme (D is not in use).
  void Config(const std::string& start = "A", const std::string& list = "A, B, C") {
    for (const char* t : {"A", "B", "C", "D"})
      files.Write(std::string("Visuals/") + t, R"({"$type": "VisualData"})");
    std::string refs;
    for (char c : list)
      if (c >= 'A' && c <= 'D')
        refs += std::string(refs.empty() ? "" : ",") + "\"@Visuals/" + c + "\"";
    files.Write("Configs/VisualConfig",
                R"({"$type": "VisualConfig", "_allVisualVatiantsInGame": [)" + refs +
                    R"(], "_selectedFromStart": "@Visuals/)" + start + "\"}");
  }
  static std::string Selected() {
    VisualData* v = VisualManager::SelectedVisual();
    return v ? v->GetName() : "none";
  }
  static VisualData* Theme(const char* name) {
    return Resources::Load<VisualData>(std::string("Visuals/") + name);
  }
};

TEST_F(Themes, NextVisualStepsThroughTheListAndWraps) {
  Config();
  EXPECT_EQ(Selected(), "A");
  EXPECT_FALSE(Prefs::HasKey("SELECTED_VISUAL_VARIANT"));
  std::vector<std::string> announced;
  VisualManager::OnChangeVisual.Add([&](VisualData* v) { announced.push_back(v->GetName()); });
  VisualManager::NextVisual();
  EXPECT_EQ(Prefs::GetInt("SELECTED_VISUAL_VARIANT"), 1);
  VisualManager::NextVisual();
  VisualManager::NextVisual();
  EXPECT_EQ(Prefs::GetInt("SELECTED_VISUAL_VARIANT"), 0);
  EXPECT_EQ(announced, (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(Themes, StartThemeOutsideTheListStepsToTheSecond) {
  Config("D");
  EXPECT_EQ(Selected(), "D");
  VisualManager::NextVisual();
  EXPECT_EQ(Selected(), "B");
}

TEST_F(Themes, BadSelectionsChangeNothingAndSayWhy) {
  Config();
  VisualManager::NextVisual();  // B, stored 1
  Log::Capture log;
  VisualManager::SetSelectedVisual(Theme("D"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "виузал D не задан в конфигах как используемый в игре!"));
  EXPECT_EQ(Prefs::GetInt("SELECTED_VISUAL_VARIANT"), 1);
  // A stored position outside the list reads as the start theme, reported once.
  log.Clear();
  Prefs::SetInt("SELECTED_VISUAL_VARIANT", 7);
  EXPECT_EQ(Selected(), "A");
  EXPECT_EQ(Selected(), "A");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SELECTED_VISUAL_VARIANT"));
}

TEST_F(Themes, EmptyListIsAConfigurationErrorNotAnIndexError) {
  Log::Capture log;
  Config("A", "");
  EXPECT_EQ(Selected(), "A");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // the load says so
  VisualManager::NextVisual();
  VisualManager::NextVisual();
  EXPECT_EQ(Selected(), "A");
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);  // and NextVisual once
}

TEST_F(Themes, VariantsFollowTheThemeLiveEvenBeforeTheyFirstWake) {
  Config();
  // Three looks saved the way a designer might: B's switched off, C's under a parent that is
  // off (so it never wakes before the change).
  GameObject* root = Spawn("Crate", R"({"id": "root", "name": "Crate", "children": [
      {"id": "a", "name": "LookA", "components": [{"$type": "VisualVariant", "_visual": "@Visuals/A"}]},
      {"id": "b", "name": "LookB", "active": false,
       "components": [{"$type": "VisualVariant", "_visual": "@Visuals/B"}]},
      {"id": "holder", "name": "Holder", "active": false, "children": [
        {"id": "c", "name": "LookC", "components": [{"$type": "VisualVariant", "_visual": "@Visuals/C"}]}]}]})");
  ASSERT_NE(root, nullptr);
  GameObject* a = root->transform->Find("LookA")->gameObject;
  GameObject* b = root->transform->Find("LookB")->gameObject;
  GameObject* c = root->transform->Find("Holder/LookC")->gameObject;
  world.Step();
  auto looks = [&] {
    return std::string(a->activeSelf() ? "A" : "") + (b->activeSelf() ? "B" : "") +
           (c->activeSelf() ? "C" : "");
  };
  EXPECT_EQ(looks(), "A");
  VisualManager::NextVisual();
  EXPECT_EQ(looks(), "B");
  VisualManager::NextVisual();
  EXPECT_EQ(looks(), "C");
  EXPECT_FALSE(c->activeInHierarchy());
  // First activated after the change, it shows as its theme says.
  VisualManager::NextVisual();
  root->transform->Find("Holder")->gameObject->SetActive(true);
  world.Step();
  EXPECT_EQ(looks(), "A");

  // A copy built while B is selected comes up with B's look on, though B's was saved off.
  VisualManager::NextVisual();
  GameObject* second = Instantiate(Resources::LoadTemplate("Templates/Crate"));
  world.Step();
  EXPECT_TRUE(second->transform->Find("LookB")->gameObject->activeInHierarchy());
  EXPECT_FALSE(second->transform->Find("LookA")->gameObject->activeSelf());
  // Template originals are left as they were saved.
  EXPECT_TRUE(Resources::LoadTemplate("Templates/Crate")
                  ->transform->Find("LookA")
                  ->gameObject->activeSelf());
}

}  // namespace
}  // namespace aegis::testing
