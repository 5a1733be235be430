/*
 * Wires a demo scene in which input moves a cube and fills gauges. Start builds the commands,
 * hooks a reaction to the Executed event of those that act on the cube, and hands them to the
 * readers; the reactions call Turn or Hop, which start a tween and note the cause in `_last`.
 * Update polls the providers separately and prints their values together with `_last`.
 */
#include "devtools/InputLab.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"

namespace aegis {

namespace {
std::string Fixed(float v, int digits = 1) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
  return buf;
}
}  // namespace

void InputLab::Turn(float degrees, const std::string& by) {
  _last = by + " " + Fixed(degrees, 0) + " deg";
  if (Transform* cube = _cube.get()) {
    // Ends the cube's earlier tweens before its angles are read, so two turns never compete.
    Tweens::KillAll(cube, true);
    Tweens::Rotate(cube, cube->eulerAngles() + Vector3{0.f, degrees, 0.f}, 0.2f).SetUpdate(true);
  }
}

void InputLab::Hop(const std::string& by) {
  _last = by;
  // Unlike Turn, this leaves running tweens alone, so a hop can overlap a turn.
  if (Transform* cube = _cube.get())
    Tweens::PunchPosition(cube, {0.f, 1.2f, 0.f}, 0.5f, 2, 0.f).SetUpdate(true);
}

void InputLab::Start() {
  if (!_cube) Log::Error("InputLab on '" + gameObject->GetName() + "': no cube to act on");
  // The readers share ownership of the commands and may outlive this component, so the reactions
  // hold a checked handle instead of `this`.
  const Ref<InputLab> self(this);
  // Turn gets the angle that Executed passes, not `sign`. `by` is kept as a bare pointer, so pass
  // string literals.
  auto turner = [self](float sign, const char* by) {
    auto c = std::make_shared<RotateCommand>(sign);
    c->Executed.Add([self, by](float a) {
      if (self) self->Turn(a, by);
    });
    return c;
  };
  auto hopper = [self](const char* by) {
    auto c = std::make_shared<MoveCommand>(Vector3{0.f, 1.f, 0.f});
    c->Executed.Add([self, by](const Vector3&) {
      if (self) self->Hop(by);
    });
    return c;
  };
  if (KeyInputReader* keys = _keys.get()) {
    // Read into the key table before the reader's first frame.
    keys->RotateLeftCommand = turner(-_keyTurn, "left arrow");
    keys->RotateRightCommand = turner(_keyTurn, "right arrow");
    keys->StartGameCommand = hopper("return: hop");
    keys->PauseResumeCommand = std::make_shared<PauseResumeCommand>();
  }
  if (TouchInputReader* touch = _touch.get())
    touch->PauseResumeCommand = std::make_shared<PauseResumeCommand>();
  if (SwipeInputReader* swipe = _swipeReader.get()) {
    swipe->RotateLeftCommand = turner(0.f, "swipe right");
    swipe->RotateRightCommand = turner(0.f, "swipe left");
    swipe->StopRotateCommand = hopper("release: stop");
    swipe->PauseResumeCommand = hopper("still press");
  }
}

void InputLab::Update() {
  // A provider that is not set reads as 0, and its gauge is still updated.
  const float tap = _tap ? _tap->Value() : 0.f;
  const float hold = _hold ? _hold->Value() : 0.f;
  const float swipe = _swipe ? _swipe->Value() : 0.f;
  const Vector2 stick = _torsion ? _torsion->Value() : Vector2::zero;
  // Scales that fill each gauge in a typical gesture.
  if (_tapGauge) _tapGauge->UpdateFilling(tap / 6.f);
  if (_holdGauge) _holdGauge->UpdateFilling(hold / 120.f);
  // Swipes are signed, so -30 to 30 is shifted onto 0 to 1 and a resting swipe shows half full.
  if (_swipeGauge) _swipeGauge->UpdateFilling((swipe + 30.f) / 60.f);
  if (_torsionGauge) _torsionGauge->UpdateFilling(stick.magnitude());
  if (Text* status = _status.get())
    status->text = "tap " + Fixed(tap) + "   hold " + Fixed(hold) + "   swipe " + Fixed(swipe) +
                   "\njoystick (" + Fixed(stick.x, 2) + ", " + Fixed(stick.y, 2) +
                   ")\nlast command: " + _last;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::InputLab);
