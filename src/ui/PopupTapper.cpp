/*
 * Each frame, watches which popup is on top and taps it once through the scripted pointer when its
 * delay has passed. The press and the release fall in consecutive steps, so the interface sees a
 * click. All state sits in one Tapper, which Disable resets.
 */
#include "ui/PopupTapper.h"

#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "ui/GameScreen.h"

namespace aegis {

namespace {

struct Tapper {
  int hook = -1;
  float delay = 0.5f;
  Ref<Popup> watched;
  float since = 0.f;
  bool tapped = false;
  bool holding = false;
  Vector2 at;
};
Tapper& T() {
  static Tapper t;
  return t;
}

Popup* TopPopup() {
  GameScreen* screen = GameScreen::Instance.get();
  if (!screen || screen->CurrentPopupsP.empty()) return nullptr;
  Popup* top = screen->CurrentPopupsP.back().get();
  return top && !top->IsClosed() ? top : nullptr;
}

Vector2 TapPoint(Popup* popup) {
  // Without a usable button, a 1280 by 720 screen is tapped at (640, 360).
  for (Button* b : popup->GetComponentsInChildren<Button>())
    if (b->IsInteractable())
      if (RectTransform* r = b->GetComponent<RectTransform>()) return r->screenRect().center();
  return Vector2(Input::screenWidth() * 0.5f, Input::screenHeight() * 0.5f);
}

void Step() {
  Tapper& t = T();
  if (t.holding) {  // release the frame after the press: a click
    Input::SetScriptedPointer(t.at, false);
    t.holding = false;
    return;
  }
  Popup* top = TopPopup();
  // A new popup on top restarts the wait and may be tapped again.
  if (top != t.watched.get()) {
    t.watched = top;
    t.since = 0.f;
    t.tapped = false;
  }
  if (!top || t.tapped) return;
  // With a 0.5 s delay and frames of 0.25 s, the second frame presses and the third releases.
  t.since += Time::unscaledDeltaTime;
  if (t.since < t.delay) return;
  t.at = TapPoint(top);
  Input::SetScriptedPointer(t.at, true);
  t.holding = true;
  t.tapped = true;
}

}  // namespace

void PopupTapper::Enable(float delay) {
  Tapper& t = T();
  t.delay = delay;
  // Enabling again only changes the delay.
  if (t.hook < 0) t.hook = PlayerLoop::AddHook(LoopPhase::PreLateUpdate, [](float) { Step(); });
}

void PopupTapper::Disable() {
  Tapper& t = T();
  if (t.hook >= 0) PlayerLoop::RemoveHook(t.hook);
  t = Tapper{};
}

bool PopupTapper::enabled() { return T().hook >= 0; }

}  // namespace aegis
