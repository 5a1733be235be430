// Skins: the one stored record, the unlock popup's progress, the looks that follow the
// selection, and the picker.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/EconomyTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "store/SkinSelectorUI.h"
#include "store/SkinVariant.h"
#include "store/SkinsConfig.h"
#include "store/SkinsManager.h"
#include "store/UnlockSkinPopup.h"
#include "store/VisualManager.h"

namespace aegis::testing {
namespace {

// A fixture that writes its own catalogue as asset files and then drives SkinsManager, the popup
// and the picker over it. Each test calls Catalogue first, because the start skin, the themes and
// the popup's step all come from the configs it writes. RunPopup plays one unlock popup to its
// end, and progress carries from one run to the next through the stored record.
class Skins : public EconomyTest {
 protected:
  // Five skins, each with a look under themes A and B; A is in use.
  void Catalogue(int startIndex = 2, double percent = 0.34) {
    files.Write("Visuals/A", R"({"$type": "VisualData"})");
    files.Write("Visuals/B", R"({"$type": "VisualData"})");
    files.Write(
        "Configs/VisualConfig",
        R"({"$type": "VisualConfig", "_allVisualVatiantsInGame": ["@Visuals/A", "@Visuals/B"],
                    "_selectedFromStart": "@Visuals/A"})");
    std::string skins;
    for (int i = 0; i < 5; ++i) {
      // Skin 0 gets the looks S0A and S0B, and its entry below pairs theme A with S0A and theme B
      // with S0B. The digit in an asset name is therefore the skin's index, and the letter is its
      // theme.
      for (const char* t : {"A", "B"})
        files.Write("Skins/S" + std::to_string(i) + t, R"({"$type": "SkinData"})");
      skins += std::string(i ? "," : "") + R"({"SkinVariantsByVisual": [
          {"Visual": "@Visuals/A", "Skin": "@Skins/S)" +
               std::to_string(i) + R"(A"},
          {"Visual": "@Visuals/B", "Skin": "@Skins/S)" +
               std::to_string(i) + R"(B"}]})";
    }
    // std::to_string writes a double with six decimals, so 0.34 goes into the JSON as 0.340000. A
    // step finer than a millionth would be lost here.
    files.Write("Configs/SkinsConfig",
                R"({"$type": "SkinsConfig", "_unlockFromStartIndex": )" +
                    std::to_string(startIndex) + R"(, "_unlockSkinForCompleteLevelPercent": )" +
                    std::to_string(percent) + R"(, "_skinsInGame": [)" + skins + "]}");
  }
  // The record is compared as parsed JSON, so neither the order of its members nor its spacing
  // matters.
  static nlohmann::json Record() { return nlohmann::json::parse(Prefs::GetString("SKINS")); }

  // One unlock popup from creation to its end; returns the label it ended on.
  std::string RunPopup() {
    // The object stays inactive until the label, the mask and the fill time are set, so the popup
    // never becomes active with half of its fields.
    GameObject* go = GameObject::Create("Unlock Skin Popup");
    go->SetActive(false);
    auto* label = go->AddComponent<Text>();
    auto* mask = go->AddComponent<Image>();
    auto* popup = go->AddComponent<UnlockSkinPopup>();
    popup->_progressTexts = {label};
    popup->_progressFillingMask = mask;
    popup->_fillTimeInMiliseconds = 300;
    go->SetActive(true);
    // Half a second covers the 300 ms fill with 200 ms to spare, so the label and mask are read at
    // their final values.
    world.StepSeconds(0.5f);
    // The label is copied here because the Text that holds it goes away with the object. The step
    // after Destroy lets the removal finish before the next popup is made.
    const std::string shown = label->text;
    fills.push_back(mask->fillAmount);
    Object::Destroy(go);
    world.Step();
    return shown;
  }
  // Where the mask stood at the end of each RunPopup call, in call order.
  std::vector<float> fills;
};

TEST_F(Skins, FreshInstallOpensAndSelectsTheStartSkin) {
  Catalogue(2);
  // Nothing has touched the manager yet, so this first read has to create the record that the next
  // check finds in the store.
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 2);
  EXPECT_EQ(Record(), nlohmann::json::parse(
                          R"({"OpenedIndexes": [2], "NextItemProgress": 0, "SelectedIndex": 2})"));
  EXPECT_EQ(SkinsManager::OpenedSkinsCount(), 1);
}

TEST_F(Skins, RecordRoundTripsThroughTheStore) {
  Catalogue(2);
  SkinsManager::OpenSkin(4);
  SkinsManager::OpenSkin(0);
  SkinsManager::OpenSkin(4);  // already open
  SkinsManager::SetSelectedSkinIndex(0);
  SkinsManager::SetNextSkinProgress(0.25);
  SkinsManager::_Forget();  // as at the next launch
  // The list keeps the order in which skins were opened, not index order: 2 from the start, then
  // 4, then 0. The second OpenSkin(4) adds no duplicate.
  EXPECT_EQ(SkinsManager::OpenedIndexes(), (std::vector<int>{2, 4, 0}));
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 0);
  // 0.25 has an exact binary form, so an exact comparison holds after the trip through text.
  EXPECT_EQ(SkinsManager::NextSkinProgress(), 0.25);
  EXPECT_TRUE(SkinsManager::IsSkinOpen(4));
  EXPECT_FALSE(SkinsManager::IsSkinOpen(1));
}

TEST_F(Skins, DamagedRecordIsReplacedAndNothingElseIsTouched) {
  Catalogue(2);
  const char* damaged[] = {
      "{not json",                                                                // not JSON
      "[2, 0]",                                                                   // not an object
      R"({"OpenedIndexes": "2", "NextItemProgress": 0, "SelectedIndex": 2})",     // wrong shape
      R"({"OpenedIndexes": [2], "NextItemProgress": 0})",                         // member missing
      R"({"OpenedIndexes": [2, 9], "NextItemProgress": 0, "SelectedIndex": 2})",  // no skin 9
      R"({"OpenedIndexes": [2], "NextItemProgress": 0, "SelectedIndex": -1})",    // no skin -1
      R"({"OpenedIndexes": [], "NextItemProgress": 0, "SelectedIndex": 2})",      // nothing open
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // Each case starts from an empty store. The level number and the coin counter are then set
    // beside the damaged record to show that the repair leaves other keys alone.
    Prefs::DeleteAll();
    Prefs::SetString("SKINS", text);
    Prefs::SetInt("LevelNumberG", 4);
    Prefs::SetString("CoInS_Counter", "30");
    // Without this the manager could answer from what it held after the previous case and not read
    // the damaged text.
    SkinsManager::_Forget();
    Log::Capture log;
    EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 2);
    EXPECT_EQ(SkinsManager::OpenedIndexes(), std::vector<int>{2});
    // Two reads came before this check, yet one error is logged: the first read repairs the record
    // and the second finds it whole.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"SKINS\""));
    // The repair has to reach the store as well as memory, or the next launch would meet the
    // damage again.
    EXPECT_EQ(Record()["OpenedIndexes"], nlohmann::json::array({2}));
    EXPECT_EQ(Prefs::GetInt("LevelNumberG"), 4);
    EXPECT_EQ(Prefs::GetString("CoInS_Counter"), "30");
  }
}

TEST_F(Skins, ThirdPopupAtAThirdEachOpensTheNextSkin) {
  Catalogue(2, 0.34);
  // Every look of every skin under the current theme, on an object of its own.
  std::vector<SkinVariant*> looks;
  for (int i = 0; i < 5; ++i) {
    GameObject* go = GameObject::Create("Look" + std::to_string(i));
    auto* v = go->AddComponent<SkinVariant>();
    v->_attachedSkin = Resources::Load<SkinData>("Skins/S" + std::to_string(i) + "A");
    looks.push_back(v);
  }
  world.Step();
  // One character per look, in skin order, '1' when its object is active. "00100" means that only
  // skin 2 shows.
  auto on = [&] {
    std::string s;
    for (SkinVariant* v : looks) s += v->gameObject->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(on(), "00100");
  EXPECT_EQ(RunPopup(), "34%");
  EXPECT_EQ(RunPopup(), "68%");
  // The third step brings the sum to 3 x 0.34 = 1.02, which is shown as 100%. The 0.02 left over
  // is dropped, as the stored progress below is exactly 0.
  EXPECT_EQ(RunPopup(), "100%");  // fills to the end although the stored progress starts over
  EXPECT_EQ(fills.back(), 1.f);
  EXPECT_EQ(SkinsManager::NextSkinProgress(), 0.0);
  // Skin 3 is the first closed skin after the selected 2. It is opened and selected in one go, so
  // the visible look moves with it.
  EXPECT_EQ(SkinsManager::OpenedIndexes(), (std::vector<int>{2, 3}));
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 3);
  EXPECT_EQ(on(), "00010");
}

TEST_F(Skins, TenStepsOfATenthOpenASkinOnTheTenthWin) {
  Catalogue(0, 0.1);
  std::vector<std::string> labels;
  // Ten additions of 0.1 in doubles give 0.9999999999999999, so a bare comparison with 1 would
  // miss the tenth win. The expected labels and the opened skin 1 hold the count at exactly ten.
  for (int i = 0; i < 10; ++i) labels.push_back(RunPopup());
  EXPECT_EQ(labels, (std::vector<std::string>{"10%", "20%", "30%", "40%", "50%", "60%", "70%",
                                              "80%", "90%", "100%"}));
  EXPECT_EQ(SkinsManager::OpenedIndexes(), (std::vector<int>{0, 1}));
}

TEST_F(Skins, WithEverySkinOpenThePopupClosesAtOnce) {
  Catalogue(0, 0.5);
  for (int i = 1; i < 5; ++i) SkinsManager::OpenSkin(i);
  // Another step of 0.5 would fill the bar. With no skin left to open, the progress has to stay at
  // 0.5.
  SkinsManager::SetNextSkinProgress(0.5);
  int closed = 0;
  GameObject* go = GameObject::Create("Unlock Skin Popup");
  go->SetActive(false);
  auto* popup = go->AddComponent<UnlockSkinPopup>();
  // The listener is added while the object is still inactive, since the popup closes as soon as it
  // runs and a later listener would miss it.
  popup->onClose.AddListener([&] { ++closed; });
  go->SetActive(true);
  world.Step();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(SkinsManager::NextSkinProgress(), 0.5);
}

TEST_F(Skins, LooksFollowTheThemeToo) {
  Catalogue(1);
  GameObject* go = GameObject::Create("LookB");
  auto* v = go->AddComponent<SkinVariant>();
  v->_attachedSkin = Resources::Load<SkinData>("Skins/S1B");
  world.Step();
  // Skin 1 is selected but theme A is in use, so its theme B look is off. The right skin alone is
  // not enough.
  EXPECT_FALSE(go->activeSelf());
  VisualManager::NextVisual();
  // No step comes between, so the look has to react within the NextVisual call itself.
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(Skins, PickerStepsThroughOpenSkinsOnly) {
  Catalogue(2);
  auto makePicker = [&] {
    GameObject* go = GameObject::Create("Picker");
    go->SetActive(false);
    auto* group = go->AddComponent<CanvasGroup>();
    auto* picker = go->AddComponent<SkinSelectorUI>();
    picker->_buttons = group;
    go->SetActive(true);
    world.Step();
    return std::make_pair(picker, group);
  };
  auto [lonely, hidden] = makePicker();
  // With a single open skin the buttons are hidden and also closed to input, because a group at
  // alpha 0 could still catch taps.
  EXPECT_EQ(hidden->alpha, 0.f);
  EXPECT_FALSE(hidden->interactable);
  EXPECT_FALSE(hidden->blocksRaycasts);
  lonely->NextSkinButton();  // nowhere else to go
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 2);

  SkinsManager::OpenSkin(0);
  // A fresh picker is built because the first one was made while only skin 2 was open.
  auto [picker, shown] = makePicker();
  EXPECT_EQ(shown->alpha, 1.f);
  EXPECT_TRUE(shown->interactable);
  picker->NextSkinButton();
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 0);
  // Only 2 and 0 are open, so stepping on from 2 gives 0 and stepping back gives 2. Skins 1, 3 and
  // 4 are passed over.
  picker->PreviewSkinButton();
  EXPECT_EQ(SkinsManager::SelectedSkinIndex(), 2);
}

}  // namespace
}  // namespace aegis::testing
