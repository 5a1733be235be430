// The menus around a level run: the settings switches, pause, consent, the start popup's own
// buttons and the HUD's buttons.
#include <gtest/gtest.h>

#include "audio/BackgroundSound.h"
#include "game/GameLogic.h"
#include "game/GameTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AppService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"
#include "ui/GameScreen.h"
#include "ui/HudButtons.h"
#include "ui/LicensePopup.h"
#include "ui/PausePopup.h"
#include "ui/PointerDown.h"
#include "ui/PopupTestSupport.h"
#include "ui/SettingsPopup.h"
#include "ui/StartGamePopup.h"

namespace aegis::testing {
namespace {

// The small game scene with music playing, a HUD button, and a settings popup with both switches.
class Menus : public ::testing::Test {
 protected:
  // The templates are written before the scene loads, and the AnyOpened listener goes in before
  // the steps: the start popup opens during them, so its name is the first entry in openedNames.
  // Each test then begins with that popup on top and the level not yet started.
  void SetUp() override {
    WriteSimpleLevels(files, 1, 2);
    WritePopups(files, {{"LicensePopup", R"({"name": "LicensePopup", "components": [
                           {"$type": "LicensePopup", "URL": "https://example.invalid/terms"}]})"}});
    // The switches and the quality card reach the popup through these wired events, so a test that
    // sets a toggle or presses the button checks the wiring along with the method behind it.
    files.Write("Templates/Popups/SettingsPopup", R"({"objects": [{"id": "root",
        "name": "SettingsPopup", "components": [{"$type": "SettingsPopup",
          "_soundToggle": "#sound", "_musicToggle": "#music", "_buildVersionText": "#version",
          "_qualityText": "#qualityText"}],
        "children": [
          {"id": "sound", "name": "Sound", "components": [{"$type": "Toggle",
             "onValueChanged": [{"target": "#root/SettingsPopup", "method": "SetSound"}]}]},
          {"id": "music", "name": "Music", "components": [{"$type": "Toggle",
             "onValueChanged": [{"target": "#root/SettingsPopup", "method": "SetMusic"}]}]},
          {"id": "version", "name": "Version", "components": [{"$type": "Text"}]},
          {"name": "Quality", "components": [{"$type": "Button", "id": "quality",
             "onClick": [{"target": "#root/SettingsPopup", "method": "NextQuality"}]}],
           "children": [{"id": "qualityText", "name": "Value", "components": [{"$type": "Text"}]}]}]}]})");
    std::string scene = kGameScene;
    // The last "]}" closes the scene's object list, so those two characters are swapped for a
    // comma, two more objects and a new "]}". kGameScene has to end its list that way; with no
    // match, rfind gives npos and replace throws.
    scene.replace(scene.rfind("]}"), 2, R"(,
      {"id": "music", "name": "Music", "components": [{"$type": "AudioSource", "id": "src"},
        {"$type": "BackgroundSound", "src": "#src"}]},
      {"id": "hud", "name": "Hud", "components": [{"$type": "Button", "id": "hudButton"},
        {"$type": "HudButtons", "_buttons": ["#hudButton"]}]}]})");
    ASSERT_TRUE(LoadScene(files, "Test", scene));
    GameLogic::LevelChanged.Add([this] { ++levelChanges; });
    opened = Popup::AnyOpened.Add([this](const std::string& n) { openedNames.push_back(n); });
    world.Step(2);
  }
  // AnyOpened is static and outlives the fixture, while the listener captures this. Left in place,
  // it would be called on a destroyed fixture when a later test opens a popup.
  void TearDown() override { Popup::AnyOpened.Remove(opened); }

  GameScreen* screen() const { return GameScreen::Instance.get(); }
  GameLogic* game() const { return GameLogic::Instance.get(); }
  // Closing the start popup is what starts the run. The call closes whichever popup is current, so
  // use it only while the start popup is on top.
  void Play() {
    screen()->CloseCurrentPopup();
    world.Step();
    ASSERT_TRUE(game()->IsPlaying());
  }
  AudioSource* Music() const { return BackgroundSound::Instance->src.get(); }

  // Members are built in this order and destroyed in reverse, so the world exists before the
  // temporary folders and outlives them.
  TestWorld world;
  TempAssets files;
  TempDataFolder data;
  int levelChanges = 0;
  Event<const std::string&>::Token opened = 0;
  std::vector<std::string> openedNames;
};

TEST_F(Menus, SwitchesAreStoredShownOnReopenAndReachThePlayingMusicAtOnce) {
  Play();
  // This way in pauses the game. The later opening through the screen's Settings() must leave the
  // pause alone.
  game()->SetPauseSettings();
  world.Step(2);
  SettingsPopup* settings = TopPopup<SettingsPopup>();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(game()->IsPaused);
  // A fresh install shows both on, and showing them stored nothing.
  EXPECT_TRUE(settings->_soundToggle->isOn);
  EXPECT_TRUE(settings->_musicToggle->isOn);
  EXPECT_FALSE(Prefs::HasKey("SoundState"));
  EXPECT_FALSE(Prefs::HasKey("MusicState"));
  EXPECT_EQ(settings->_buildVersionText->text, "Build version: " + AppService::version());

  EXPECT_FALSE(Music()->mute);
  settings->_musicToggle->SetIsOn(false);
  // The default of -1 tells a missing key from a stored 0, so this passes only if the switch
  // really wrote its state.
  EXPECT_EQ(Prefs::GetInt("MusicState", -1), 0);
  EXPECT_TRUE(Music()->mute);  // the music already playing stops now
  settings->_soundToggle->SetIsOn(false);
  EXPECT_EQ(Prefs::GetInt("SoundState", -1), 0);
  settings->Press();
  world.Step();
  EXPECT_FALSE(game()->IsPaused);  // closing resumes

  // The first popup has been closed, so the pointer must be fetched again. The new popup has to
  // take its switches from the stored zeros.
  screen()->Settings();
  world.Step(2);
  settings = TopPopup<SettingsPopup>();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->_soundToggle->isOn);
  EXPECT_FALSE(settings->_musicToggle->isOn);
  settings->_musicToggle->SetIsOn(true);
  EXPECT_FALSE(Music()->mute);
  EXPECT_FALSE(game()->IsPaused);  // from the screen's button the pause is not touched
}

// The card shows the level in effect; each tap applies the next one at once and stores it, so
// the next start (and the next opening) begins from it.
TEST_F(Menus, QualityIsShownChangedAtOnceAndStored) {
  // The level is process-wide: later tests get theirs back.
  struct Restore {
    // Read when the struct is built and put back by the destructor, so a failed ASSERT that
    // returns early restores the level too.
    QualityLevel level = RenderSystem::Quality();
    ~Restore() { RenderSystem::SetQuality(level); }
  } restore;
  RenderSystem::SetQuality(QualityLevel::Medium);  // as a start from a stored "medium" sets it
  screen()->Settings();
  world.Step(2);
  SettingsPopup* settings = TopPopup<SettingsPopup>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->_qualityText->text, "MEDIUM");
  EXPECT_FALSE(Prefs::HasKey(kQualityKey));  // showing it stores nothing

  // The quality card holds the only Button in this template, so the search needs no name. A second
  // button in the template could change which one is found.
  Button* button = settings->GetComponentInChildren<Button>();
  ASSERT_NE(button, nullptr);
  // From medium: low, then round to high.
  const struct {
    QualityLevel level;
    const char *shown, *stored;
    float particles;
  } taps[] = {{QualityLevel::Low, "LOW", "low", 0.25f}, {QualityLevel::High, "HIGH", "high", 1.f}};
  // From medium, the first press gives Low: "LOW" on the card, "low" in Prefs and a particle share
  // of 0.25. The second wraps round to High with a share of 1. StoredQuality reads the text back,
  // so writing and parsing must agree.
  for (const auto& t : taps) {
    button->Press();
    EXPECT_EQ(RenderSystem::Quality(), t.level) << t.shown;
    EXPECT_EQ(settings->_qualityText->text, t.shown);
    EXPECT_EQ(Prefs::GetString(kQualityKey), t.stored);
    EXPECT_EQ(StoredQuality(), t.level);
    EXPECT_FLOAT_EQ(ParticleSystem::budgetShare, t.particles);
  }
  settings->Press();
  world.Step(2);

  // Prefs still hold "high" from the last tap, so "LOW" on the card means it shows the level in
  // effect and not the stored one.
  RenderSystem::SetQuality(QualityLevel::Low);
  screen()->Settings();
  world.Step(2);
  ASSERT_NE(TopPopup<SettingsPopup>(), nullptr);
  EXPECT_EQ(TopPopup<SettingsPopup>()->_qualityText->text, "LOW");
}

TEST_F(Menus, PauseResumeAndHomeActOnceAndNeverLeaveTheGamePaused) {
  Play();
  game()->SetPause();
  world.Step(2);
  PausePopup* pause = TopPopup<PausePopup>();
  ASSERT_NE(pause, nullptr);
  // Both calls fall in one frame, with no step between them, so the second reaches a popup that is
  // already closing.
  pause->Resume();
  pause->Resume();  // a double tap
  world.Step(2);
  EXPECT_FALSE(game()->IsPaused);
  EXPECT_EQ(openedNames, (std::vector<std::string>{"StartGamePopup", "PausePopup"}));

  game()->SetPause();
  world.Step(2);
  pause = TopPopup<PausePopup>();
  ASSERT_NE(pause, nullptr);
  // Taken as a starting point so that earlier level changes do not matter: two Home calls may add
  // just one.
  const int before = levelChanges;
  pause->Home();
  pause->Home();
  world.Step(2);
  EXPECT_EQ(levelChanges, before + 1);
  EXPECT_FALSE(game()->IsPaused);
  EXPECT_EQ(data.Progression().back(), "Start T0");
  EXPECT_NE(TopPopup<StartGamePopup>(), nullptr);  // the restarted run waits at its start popup
}

TEST_F(Menus, TheStartPopupsOwnButtonsOpenAboveItWithoutStartingTheLevel) {
  StartGamePopup* start = TopPopup<StartGamePopup>();
  ASSERT_NE(start, nullptr);
  start->OpenSettings();
  world.Step(2);
  EXPECT_NE(TopPopup<SettingsPopup>(), nullptr);
  EXPECT_FALSE(game()->IsStarted());
  TopPopup<SettingsPopup>()->Press();
  world.Step(2);
  // Comparing with the first pointer checks that the original start popup waited underneath,
  // instead of a new one being opened after the settings closed.
  EXPECT_EQ(TopPopup<StartGamePopup>(), start);
  EXPECT_FALSE(game()->IsStarted());
  EXPECT_FALSE(game()->IsPaused);
  start->Press();
  world.Step();
  EXPECT_TRUE(game()->IsStarted());
}

TEST_F(Menus, HudButtonsWorkOnlyWhileTheLevelPlays) {
  // The button's state is read only after a step, here and below, so that HudButtons has had a
  // frame to follow the change.
  Button* hud = FindObjectOfType<HudButtons>()->_buttons[0]->GetComponent<Button>();
  world.Step();
  EXPECT_FALSE(hud->interactable);  // under the start popup
  Play();
  world.Step();
  EXPECT_TRUE(hud->interactable);
  game()->SetPause();
  world.Step(2);
  EXPECT_FALSE(hud->interactable);
  TopPopup<PausePopup>()->Resume();
  world.Step(2);
  EXPECT_TRUE(hud->interactable);
  // With no popup over the level, the win itself has to switch the button off.
  game()->LevelWin();  // the verdict's popup is still to come
  world.Step();
  EXPECT_FALSE(hud->interactable);
}

TEST_F(Menus, ConsentIsStoredBeforeItClosesOnceAndExitQuits) {
  // Set by a listener that reads Prefs at the moment of closing, so it turns true only if the
  // acceptance was written before the close event. A check after the steps could not show that
  // order.
  bool closed = false;
  int closes = 0;
  screen()->OpenPopup<LicensePopup>(
      "LicensePopup", nullptr, [&] { ++closes; }, true, false, false);
  world.Step();
  LicensePopup* consent = TopPopup<LicensePopup>();
  ASSERT_NE(consent, nullptr);
  consent->onClose.AddListener([&] { closed = Prefs::GetInt("LicenseAccept") == 1; });
  // Its backdrop does nothing.
  EXPECT_EQ(screen()->CurrentPanels().back()->GetComponent<PointerDown>(), nullptr);
  consent->Accept();
  consent->Accept();
  world.StepSeconds(0.5f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(closes, 1);

  // Built by hand, without the screen or a template, so the address can be set freely. A file
  // address must give exactly one error line.
  GameObject* go = GameObject::Create("Terms");
  auto* other = go->AddComponent<LicensePopup>();
  Log::Capture log;
  other->URL = "file:///etc/passwd";
  other->OpenURL();
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  // Quitting shows up as a request flag, so the test process keeps running and can check it.
  other->Exit();
  EXPECT_TRUE(AppService::quitRequested());
}

}  // namespace
}  // namespace aegis::testing
