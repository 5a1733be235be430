// The menu popups around a level run.
#include <cctype>

#include "audio/SoundPlayer.h"
#include "economy/CurrencyStorage.h"
#include "game/GameLogic.h"
#include "game/NumberText.h"
#include "platform/core/Log.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AppService.h"
#include "platform/services/Prefs.h"
#include "store/StorePopup.h"
#include "ui/GameScreen.h"
#include "ui/LicensePopup.h"
#include "ui/LosePopup.h"
#include "ui/PausePopup.h"
#include "ui/SettingsPopup.h"
#include "ui/StartGamePopup.h"
#include "ui/WinPopup.h"

namespace aegis {

namespace {
std::string CoinsText() { return FormatNumber(CurrencyStorage::CoinsCount()); }
}  // namespace

// ---- StartGamePopup ----

void StartGamePopup::Press() {
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  Close();
}

// The start popup is not closed here; the settings open while it stays.
void StartGamePopup::OpenSettings() {
  SoundPlayer::PlaySoundFx("Click");
  if (GameScreen* screen = GameScreen::Instance.get())
    screen->Settings();
  else
    Log::Error("StartGamePopup: no GameScreen to open SettingsPopup on");
}

void StartGamePopup::OpenStore() {
  SoundPlayer::PlaySoundFx("Click");
  if (GameScreen* screen = GameScreen::Instance.get())
    screen->OpenPopup<StorePopup>("StorePopup", false, nullptr);
  else
    Log::Error("StartGamePopup: no GameScreen to open StorePopup on");
}

// ---- PausePopup ----

void PausePopup::OnAwake() {
  // A backdrop tap closes the popup too: the player is never left paused with nothing on screen.
  onClose.AddListener([] {
    // SetPause switches the pause both ways, so it is called only if the game is still paused.
    // After Resume has already unpaused the game, an unguarded call would pause it again.
    if (GameLogic* game = GameLogic::Instance.get(); game && game->IsPaused) game->SetPause();
  });
}

void PausePopup::OnStart() {
  SoundPlayer::PlaySoundFx("Click");
  if (Text* t = _coinsCountText.get()) t->SetText(CoinsText());
}

void PausePopup::Resume() {
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  // Resumes at once, while onClose waits for the close animation. The listener added in OnAwake
  // then finds nothing left to do.
  if (GameLogic* game = GameLogic::Instance.get(); game && game->IsPaused) game->SetPause();
  Close();
}

void PausePopup::Home() {
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  // Restarting also clears the pause, so the onClose listener does not switch it again.
  if (GameLogic* game = GameLogic::Instance.get()) game->Restart();
  Close();
}

// ---- SettingsPopup ----

void SettingsPopup::OnAwake() {
  if (Text* t = _buildVersionText.get()) t->SetText(BuildVersionPrefix + AppService::version());
  if (Text* t = _bundleVersionText.get()) t->gameObject->SetActive(false);
}

void SettingsPopup::OnStart() {
  if (Text* t = _scoreText.get()) t->SetText(CoinsText());
  // Showing the stored state is no switch: no sound, nothing stored.
  if (Toggle* t = _soundToggle.get()) t->SetIsOnWithoutNotify(Prefs::GetInt("SoundState", 1) == 1);
  if (Toggle* t = _musicToggle.get()) t->SetIsOnWithoutNotify(Prefs::GetInt("MusicState", 1) == 1);
  ShowQuality();
}

void SettingsPopup::ShowQuality() {
  Text* t = _qualityText.get();
  if (!t) return;
  std::string name = QualityName(RenderSystem::Quality());
  // The cast to unsigned char matters: toupper is undefined for negative char values other than
  // EOF.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  t->SetText(name);
}

void SettingsPopup::NextQuality() {
  SoundPlayer::PlaySoundFx("Click");
  const QualityLevel now = RenderSystem::Quality();
  // Each press goes one enum value down, and Low wraps round to High. This relies on the levels
  // having consecutive values with Low at the bottom.
  const QualityLevel next = now == QualityLevel::Low
                                ? QualityLevel::High
                                : static_cast<QualityLevel>(static_cast<int>(now) - 1);
  // The player's choice stands: late frames no longer overrule it in this run.
  RenderSystem::SetAutoQuality(false);
  RenderSystem::SetQuality(next);
  StoreQuality(next);
  // Reads the level back from RenderSystem, so it has to follow SetQuality.
  ShowQuality();
}

// The argument is ignored and the state is taken from the toggle itself. Without a toggle nothing
// is stored.
void SettingsPopup::SetSound(bool) {
  Toggle* toggle = _soundToggle.get();
  if (!toggle) {
    Log::Error(GetName() + "/SettingsPopup: no _soundToggle; the sound setting stays");
    return;
  }
  // Stored before InvokeEvents, so that players reading the preference when notified find the new
  // value. The click comes last, after the new setting is in place.
  Prefs::SetInt("SoundState", toggle->isOn ? 1 : 0);
  // The players already sounding hear it now, not at their next start.
  SoundPlayer::InvokeEvents();
  SoundPlayer::PlaySoundFx("Click");
}

void SettingsPopup::SetMusic(bool) {
  Toggle* toggle = _musicToggle.get();
  if (!toggle) {
    Log::Error(GetName() + "/SettingsPopup: no _musicToggle; the music setting stays");
    return;
  }
  SoundPlayer::PlaySoundFx("Click");
  // As in SetSound, the value is stored before the players are notified.
  Prefs::SetInt("MusicState", toggle->isOn ? 1 : 0);
  SoundPlayer::InvokeEvents();
}

void SettingsPopup::Press() {
  // KeyboardControl also calls this for Escape, so a key and a button press together still close
  // the popup once.
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  Close();
}

// ---- LicensePopup ----

void LicensePopup::OpenURL() {
  SoundPlayer::PlaySoundFx("Click");
  // Refuses anything but an http or https address and starts the opener without a shell.
  AppService::OpenURL(URL);
}

void LicensePopup::Accept() {
  if (IsClosed()) return;
  SoundPlayer::PlaySoundFx("Click");
  // Stored before Close, so the consent is already in the preferences when onClose listeners run.
  Prefs::SetInt("LicenseAccept", 1);
  Close();
}

void LicensePopup::Exit() {
  Log::Info("LicensePopup: terms declined; quitting");
  // The popup is not closed here and no consent is stored.
  AppService::Quit();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::StartGamePopup);
AEGIS_REGISTER_CLASS(aegis::PausePopup);
AEGIS_REGISTER_CLASS(aegis::SettingsPopup);
AEGIS_REGISTER_CLASS(aegis::LicensePopup);
AEGIS_REGISTER_CLASS(aegis::LosePopup);
AEGIS_REGISTER_CLASS(aegis::WinPopup);
