#include "game/GameLogic.h"

#include <algorithm>

#include "audio/SoundPlayer.h"
#include "config/ConfigHandler.h"
#include "config/LevelsConfig.h"
#include "game/DialogException.h"
#include "game/GlobalParameters.h"
#include "game/LevelLogic.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/Prefs.h"
#include "ui/GameScreen.h"
#include "ui/LosePopup.h"
#include "ui/PausePopup.h"
#include "ui/PopupsSequence.h"
#include "ui/SettingsPopup.h"
#include "ui/StartGamePopup.h"

namespace aegis {

namespace {

const bool kResetHook = [] {
  // Within a run the list lives as long as the process; tests start each world empty.
  Engine::AddResetHook([] {
    GameLogic::IGenerators.clear();
    GameLogic::LevelChanged.Clear();
    GameLogic::VerdictGiven.Clear();
  });
  return true;
}();

int TutorialCount() {
  try {
    if (LevelsConfig* levels = ConfigHandler::Levels())
      return static_cast<int>(levels->tutorial.size());
  } catch (const ConfigError&) {
  }
  return 0;
}

int MainCount() {
  try {
    if (LevelsConfig* levels = ConfigHandler::Levels())
      return static_cast<int>(levels->main.size());
  } catch (const ConfigError&) {
  }
  return 0;
}

// The screen every popup of the level flow opens on; without one, the flow still goes on.
BaseScreen* Screen(const std::string& popupName) {
  BaseScreen* screen = GameScreen::Instance.get();
  if (!screen) DialogException::ShowError("No GameScreen to open " + popupName + " on");
  return screen;
}

}  // namespace

LevelInfo* GameLogic::CurrentLevel() const {
  if (LevelLogic* logic = LevelLogic::Instance.get()) return logic->Info();
  return LevelLogic::CurrentInfo();
}

std::string GameLogic::CurrentLevelName() const {
  const LevelInfo* level = CurrentLevel();
  return level ? level->GetName() : std::string();
}

bool GameLogic::IsTutorialCompleted() const { return Prefs::GetInt("TUTORIAL_COMPLETED", 0) == 1; }
void GameLogic::SetIsTutorialCompleted(bool value) {
  Prefs::SetInt("TUTORIAL_COMPLETED", value ? 1 : 0);
}

void GameLogic::Awake() {
  Instance = this;
  Time::targetFrameRate = 60;
  // Optional: without the file the engine's defaults stand.
  if (Resources::Exists("Configs/PhysicsSettings"))
    if (auto* physics = Resources::Load<PhysicsSettings>("Configs/PhysicsSettings"))
      Physics::Apply(*physics);
  Haptics::Initialize();
}

void GameLogic::Start() {
  CheckCatalogue();
  Analytics::Initialize();
  PrepareGame();
  StartGame();
}

// The catalogue is read-only while the game runs, so one look at start reports every gap a
// player would otherwise meet as a silent empty level.
void GameLogic::CheckCatalogue() {
  const LevelsConfig* levels = nullptr;
  try {
    levels = ConfigHandler::Levels();
  } catch (const ConfigError& e) {
    DialogException::ShowError(e.what());  // names the class; nothing more to say
    return;
  }
  if (!levels) {
    DialogException::ShowError("Levels not found: Configs/LevelsConfig is not a LevelsConfig");
    return;
  }
  const std::string& asset = levels->path();
  // A level is read when it is played; whether an entry names one is known without reading it.
  const auto present = [](const Ref<LevelInfo>& level) { return level.IsLive(); };
  if (std::none_of(levels->main.begin(), levels->main.end(), present))
    DialogException::ShowError("Levels not found: " + asset + " has no level in its main list");
  for (std::size_t i = 0; i < levels->tutorial.size(); ++i)
    if (!present(levels->tutorial[i]))
      DialogException::ShowError(asset + ": tutorial entry " + std::to_string(i) +
                                 " is not a level; it is skipped");
}

void GameLogic::PrepareGame() {
  if (const LevelInfo* level = CurrentLevel()) {
    const LevelInfo::FogSettings& fog = level->fog;
    RenderSettings::fog = fog.enabled;
    if (fog.enabled) {
      RenderSettings::fogMode = FogMode::Linear;
      RenderSettings::fogColor = fog.color;
      RenderSettings::fogStartDistance = fog.startDistance;
      RenderSettings::fogEndDistance = fog.endDistance;
    }
  }
  if (_player && _camera) _camera->target = _player->transform;
  LevelChanged.Invoke();
  for (const GeneratorRef& g : IGenerators)
    if (IGenerator* generator = g.get()) generator->Generate();
  _startTime = std::chrono::system_clock::now();
}

void GameLogic::StartGame() {
  IsPaused = false;
  // Waiting for start, also after a restart from Playing: no verdict counts and nobody fires
  // until this run's start popup has closed.
  _isStarted = false;
  const unsigned run = ++_run;
  GlobalParameters::SetAttemptCount(GlobalParameters::AttemptCount() + 1);
  _startTime = std::chrono::system_clock::now();
  _reward = std::make_unique<RewardInGame>();
  const Ref<GameLogic> self(this);
  auto onClose = [self, run] {
    // The start popup of an earlier run (a restart came while it was up) starts nothing.
    if (!self || self->_run != run) return;
    self->_isStarted = true;
    self->Started.Invoke();
  };
  if (BaseScreen* screen = Screen("StartGamePopup"))
    screen->OpenPopup<StartGamePopup>("StartGamePopup", nullptr, onClose, false, false, false);
  else
    onClose();
}

void GameLogic::SetPause() {
  IsPaused = !IsPaused;
  if (!IsPaused) return;
  if (BaseScreen* screen = Screen("PausePopup"))
    screen->OpenPopup<PausePopup>("PausePopup", false, nullptr);
}

void GameLogic::SetPauseSettings() {
  IsPaused = !IsPaused;
  if (!IsPaused) return;
  const Ref<GameLogic> self(this);
  auto onClose = [self] {
    if (self) self->SetPauseSettings();
  };
  if (BaseScreen* screen = Screen("SettingsPopup"))
    screen->OpenPopup<SettingsPopup>("SettingsPopup", nullptr, onClose, false, false, false);
  else
    onClose();
}

void GameLogic::LevelWin() {
  if (!_isStarted) return;
  _isStarted = false;
  Ended.Invoke();
  Invoke("LevelWinPopup", 3.f);
  VerdictGiven.Invoke(true, CurrentLevelName());
}

void GameLogic::LevelFail() {
  if (!_isStarted) return;
  _isStarted = false;
  Ended.Invoke();
  Invoke("LevelFailPopup", 3.f);
  const std::string name = CurrentLevelName();
  Analytics::ProgressionEvent(ProgressionStatus::Fail, name);
  VerdictGiven.Invoke(false, name);
}

void GameLogic::LevelWinPopup() {
  SoundPlayer::PlaySoundFx("Win");
  if (BaseScreen* screen = Screen("Level Win Sequence"))
    screen->OpenPopup<PopupsSequence>("Level Win Sequence", true, nullptr);
}

void GameLogic::LevelFailPopup() {
  SoundPlayer::PlaySoundFx("Lose");
  if (BaseScreen* screen = Screen("LosePopup"))
    screen->OpenPopup<LosePopup>("LosePopup", true, nullptr);
}

void GameLogic::ClearLevel() {
  // A verdict's popup still to come belongs to the run being cleared.
  CancelInvoke("LevelWinPopup");
  CancelInvoke("LevelFailPopup");
  for (const GeneratorRef& g : IGenerators)
    if (IGenerator* generator = g.get()) generator->ClearLevel();
}

void GameLogic::Restart() {
  Analytics::ProgressionEvent(ProgressionStatus::Start, CurrentLevelName());
  ClearLevel();
  PrepareGame();
  StartGame();
}

void GameLogic::NextLevel() {
  const std::string finished = CurrentLevelName();
  {
    // The advance's counters land together or not at all (the level label reads "l").
    Prefs::WriteGroup advance;
    if (GlobalParameters::LevelNumberTutorial() < TutorialCount()) {
      GlobalParameters::SetLevelNumberTutorial(GlobalParameters::LevelNumberTutorial() + 1);
    } else {
      const int next = GlobalParameters::LevelNumber() + 1;
      GlobalParameters::SetLevelNumber(next >= MainCount() ? 0 : next);
    }
    if (!IsTutorialCompleted()) SetIsTutorialCompleted(true);
    Analytics::ProgressionEvent(ProgressionStatus::Complete, finished);
    GlobalParameters::SetAttemptCount(0);
    Prefs::SetInt("l", Prefs::GetInt("l", 0) + 1);
  }
  Restart();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::GameLogic);
