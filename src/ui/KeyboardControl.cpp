/*
 * Hooks a per-frame step into the player loop that turns key presses into actions on the topmost
 * popup or the running level. The step reads the keys first, looks up the popup only when one was
 * pressed, then takes a single branch: Escape or Back wins over P, which wins over the confirm
 * keys. Enable and Disable share the hook id in s_hook, where -1 means not hooked.
 */
#include "ui/KeyboardControl.h"

#include "game/GameLogic.h"
#include "platform/core/PlayerLoop.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "ui/GameScreen.h"
#include "ui/PausePopup.h"
#include "ui/SettingsPopup.h"

namespace aegis {

namespace {

int s_hook = -1;

// A popup that is already closing counts as none.
Popup* TopPopup() {
  GameScreen* screen = GameScreen::Instance.get();
  if (!screen || screen->CurrentPopupsP.empty()) return nullptr;
  Popup* top = screen->CurrentPopupsP.back().get();
  return top && !top->IsClosed() ? top : nullptr;
}

bool Running() {
  GameLogic* game = GameLogic::Instance.get();
  return game && game->IsPlaying();
}

void Pause() {
  // PausePopup resumes through SetPause too, so it is called here only while the level is playing.
  if (GameLogic* game = GameLogic::Instance.get(); game && game->IsPlaying()) game->SetPause();
}

// Closes the card the way its own close button does; false when it has none.
bool CloseTop(Popup* top) {
  if (auto* pause = dynamic_cast<PausePopup*>(top)) {
    pause->Resume();
    return true;
  }
  if (auto* settings = dynamic_cast<SettingsPopup*>(top)) {
    settings->Press();
    return true;
  }
  return false;
}

void PressMainButton(Popup* top) {
  for (Button* b : top->GetComponentsInChildren<Button>()) {
    if (b->isActiveAndEnabled() && b->IsInteractable()) {
      b->Press();
      return;
    }
  }
}

void Step() {
  const bool back = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Back);
  const bool pauseKey = Input::GetKeyDown(KeyCode::P);
  const bool confirm = Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return) ||
                       Input::GetKeyDown(KeyCode::KeypadEnter);
  if (!back && !pauseKey && !confirm) return;
  Popup* top = TopPopup();
  if (back) {
    // A popup that CloseTop does not know stays open, and the level is not paused behind it.
    if (top)
      CloseTop(top);
    else if (Running())
      Pause();
  } else if (pauseKey) {
    // With no popup the cast gives null too, so the next branch tests top itself.
    if (auto* pause = dynamic_cast<PausePopup*>(top)) {
      pause->Resume();
    } else if (!top) {
      Pause();
    }
  } else if (top) {
    PressMainButton(top);
  }
}

}  // namespace

void KeyboardControl::Enable() {
  if (s_hook < 0) s_hook = PlayerLoop::AddHook(LoopPhase::PreLateUpdate, [](float) { Step(); });
}

void KeyboardControl::Disable() {
  if (s_hook >= 0) PlayerLoop::RemoveHook(s_hook);
  s_hook = -1;
}

void KeyboardControl::PauseForFocusLoss() {
  if (!TopPopup()) Pause();
}

}  // namespace aegis
