/*
 * Runs a lesson that slows time, a popup that pauses the game behind a control prompt, and a
 * swaying hand hint. TutorialPlayer starts a coroutine that waits for the start popup and then a
 * shot before it plays the slow-down curve; a press or the level's end stops it, and disabling
 * also puts a changed time scale back. TutorialPromptOpener waits for the game's Started event and
 * opens the Tutorial popup, which pauses once its prompt has faded in and unpauses at a press.
 * TutorialHint shares no state with them and is driven through Show and Hide.
 */
#include "tutorial/Tutorial.h"

#include "combat/Gun.h"
#include "config/ConfigHandler.h"
#include "config/GameConfig.h"
#include "config/ObjectConfig.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "tutorial/TutorialPlayer.h"
#include "ui/GameScreen.h"
#include "ui/StartGamePopup.h"

#include <cmath>

namespace aegis {

namespace {

GameLogic* Game() { return GameLogic::Instance.get(); }

// Falls back to Taps both when reading the config throws and when there is no config; only the
// first case is logged.
ControlType ConfiguredControl() {
  try {
    if (const GameConfig* config = ConfigHandler::Main()) return config->control.type;
  } catch (const ConfigError& e) {
    Log::Error(std::string("Tutorial: ") + e.what() + "; the Taps prompt is shown");
  }
  return ControlType::Taps;
}

}  // namespace

// ---- TutorialPlayer ----

bool TutorialPlayer::Completed() {
  const GameLogic* game = Game();
  return game && game->IsTutorialCompleted();
}

void TutorialPlayer::OnEnable() { Gun::OnShot.Add(this, &TutorialPlayer::OnShot); }

// Uses SetTime rather than GiveTimeBack, so Restore is not raised while the object is going away.
void TutorialPlayer::OnDisable() {
  Gun::OnShot.Remove(this, &TutorialPlayer::OnShot);
  if (GameLogic* game = _game.get()) game->Ended.Remove(this, &TutorialPlayer::OnLevelEnded);
  _game = nullptr;
  // Going away slowed (the level ended or restarted) must not leave the next one slowed.
  if (_timeChanged) SetTime(1.f);
  _tutorial = {};
}

void TutorialPlayer::Start() {
  if (Completed()) return;
  // Taken before any slowing, because SetTime scales from this value.
  _startFixedDT = Time::fixedDeltaTime;
  if (GameLogic* game = Game()) {
    game->Ended.Add(this, &TutorialPlayer::OnLevelEnded);
    _game = game;
  }
  _tutorial = StartCoroutine(Play());
}

// The coroutine is stopped before time is given back, or its next frame would slow time again.
void TutorialPlayer::OnLevelEnded() {
  if (_tutorial) {
    StopCoroutine(_tutorial);
    _tutorial = {};
  }
  if (_timeChanged) GiveTimeBack();
}

// At scale 0.5 a step of 0.02 becomes 0.01, so 50 physics steps still run per real second.
void TutorialPlayer::SetTime(float scale) {
  Time::timeScale = scale;
  // A step of 0 would never advance; at scale 0 no step runs anyway.
  Time::fixedDeltaTime = scale > 0.f ? scale * _startFixedDT : _startFixedDT;
  _timeChanged = scale != 1.f;
}

void TutorialPlayer::GiveTimeBack() {
  SetTime(1.f);
  Restore.Invoke();
}

Routine TutorialPlayer::Play() {
  while (!StartGamePopup::Instance) co_await NextFrame{};
  // Closing it starts the level: the player never presses its button here.
  StartGamePopup::Instance->Close();
  while (!_greenLightFromGunShot) co_await NextFrame{};
  co_await WaitForSeconds{StartDelay};
  // Raised before the curve is looked at, so listeners hear it even if the curve has no keys;
  // GiveTimeBack then answers with Restore.
  OnSlowDowned.Invoke();
  co_await SlowDownRoutine(_slowDown);
}

// Applies one curve value per frame. With the last key at 1 s and frames of 0.25 s, it sets the
// values at 0, 0.25, 0.5 and 0.75 and then ends.
Routine TutorialPlayer::SlowDownRoutine(const Curve& c) {
  if (c.keys.empty()) {
    Log::Error("TutorialPlayer on '" + gameObject->GetName() +
               "': its slow-down curve has no keys; time stays normal");
    GiveTimeBack();
    _tutorial = {};
    co_return;
  }
  const float end = c.keys.back().time;
  float t = 0.f;
  if (t < end) co_await NextFrame{};
  while (t < end) {
    const float v = c.Evaluate(t);
    // A NaN would pass through std::max into the time scale; breaking off keeps the last finite
    // value.
    if (!std::isfinite(v)) break;
    SetTime(std::max(v, 0.f));
    // Real time, since at scale 0 the scaled delta is 0 and t would stand still.
    t += Time::unscaledDeltaTime;
    if (t >= end) break;
    co_await NextFrame{};
  }
  // The last value applied stays in force until the next press.
  _tutorial = {};
}

void TutorialPlayer::Update() {
  // While _startFixedDT is 0, SetTime would write a physics step of 0, hence the first test.
  if (_startFixedDT <= 0.f || Completed() || !Input::GetMouseButtonDown(0)) return;
  if (_tutorial) {
    StopCoroutine(_tutorial);
    _tutorial = {};
  }
  GiveTimeBack();
}

// ---- Tutorial popup ----

void Tutorial::OnAwake() {
  for (const ControlPrompt& p : _controlPrompts)
    if (CanvasGroup* panel = p.panel.get()) panel->gameObject->SetActive(false);
}

// Listening to onClose means that a close from elsewhere clears the pause as well.
void Tutorial::OnStart() {
  StartTutorial();
  onClose.AddListener(this, &Tutorial::EndTutorial);
}

// The first prompt of the configured type wins. The pause is set when its fade completes, so
// without a panel the popup starts but does not pause the game.
void Tutorial::StartTutorial() {
  if (_isStarted) return;
  const ControlType type = ConfiguredControl();
  CanvasGroup* panel = nullptr;
  for (const ControlPrompt& p : _controlPrompts)
    if (p.type == type) {
      panel = p.panel.get();
      if (!panel)
        Log::Error("Tutorial '" + gameObject->GetName() + "': the prompt for control type " +
                   std::to_string(static_cast<int>(type)) + " has no panel");
      break;
    }
  if (panel) {
    panel->alpha = 0.f;
    panel->gameObject->SetActive(true);
    // The popup may be destroyed before the fade ends, so the callback holds a Ref and tests it.
    const Ref<Tutorial> self(this);
    Tweens::Fade(panel, 1.f, _animationDuration).SetUpdate(UpdateType::Unscaled).OnComplete([self] {
      // A press during the fade has ended it: no pause without the popup.
      if (self && self->_isStarted && !self->IsClosed())
        if (GameLogic* game = Game()) game->IsPaused = true;
    });
  }
  // Set with or without a panel, so that a press can still close the popup.
  _isStarted = true;
  Started.Invoke();
}

void Tutorial::Update() {
  if (_isStarted && Input::GetMouseButtonDown(0)) EndTutorial();
}

void Tutorial::EndTutorial() {
  if (!_isStarted) return;
  // Cleared first: closing may call back here at once.
  _isStarted = false;
  if (GameLogic* game = Game()) game->IsPaused = false;
  Close();
  Ended.Invoke();
}

// ---- opener ----

void TutorialPromptOpener::Start() {
  if (GameLogic* game = Game()) {
    game->Started.Add(this, &TutorialPromptOpener::Open);
    _subscribed = true;
  }
}

void TutorialPromptOpener::OnDisable() {
  if (GameLogic* game = Game(); game && _subscribed)
    game->Started.Remove(this, &TutorialPromptOpener::Open);
  _subscribed = false;
}

// Unsubscribes before opening, so a later Started does not open a second popup.
void TutorialPromptOpener::Open() {
  if (GameLogic* game = Game(); game && _subscribed)
    game->Started.Remove(this, &TutorialPromptOpener::Open);
  _subscribed = false;
  if (BaseScreen* screen = GameScreen::Instance.get())
    screen->OpenPopup<Tutorial>(_popupName, true);
  else
    Log::Error("TutorialPromptOpener on '" + gameObject->GetName() + "': no GameScreen to open " +
               _popupName + " on");
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::TutorialPlayer);
AEGIS_REGISTER_CLASS(aegis::Tutorial);
AEGIS_REGISTER_CLASS(aegis::TutorialPromptOpener);

// ---- hint ----

#include "tutorial/TutorialHint.h"

namespace aegis {

void TutorialHint::Start() {
  if (!_provider)
    Log::Error("TutorialHint on '" + gameObject->GetName() + "': no provider to show it with");
  // Show places the hand relative to this position, so it has to be read before a sway moves the
  // hand.
  if (_hand) _handHome = _hand->anchoredPosition;
}

void TutorialHint::Show() {
  if (!_provider) return;
  _provider->Enable();
  if (RectTransform* hand = _hand.get()) {
    // A second Show would otherwise leave two endless tweens writing the same position.
    _sway.Kill();
    hand->anchoredPosition = _handHome + Vector2{-_swayDistance, 0.f};
    const Ref<RectTransform> h(hand);
    // With home x at 100 and a distance of 160, the hand runs between -60 and 260; at 0.6 s a
    // pass, there and back takes 1.2 s.
    _sway = Tweens::Value(-_swayDistance, _swayDistance, _swayTime,
                          [h, home = _handHome](float x) {
                            if (h) h->anchoredPosition = home + Vector2{x, 0.f};
                          })
                .SetTarget(hand)
                .SetEase(Ease::InOutSine)
                .SetLoops(-1, LoopType::Yoyo)
                .SetUpdate(UpdateType::Unscaled);
  }
}

// The hand stays where the sway stopped; the next Show puts it back at the left end.
void TutorialHint::Hide() {
  _sway.Kill();
  if (_provider) _provider->Disable();
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::TutorialHint);
