// The input providers, readers and commands.
#include <cmath>

#include "config/ConfigHandler.h"
#include "config/GameConfig.h"
#include "config/ObjectConfig.h"
#include "control/InputProviders.h"
#include "control/InputReaders.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace aegis {

namespace control_detail {

// Only a ConfigError is caught and logged; a null configuration falls through to the defaults
// without a message.
const ControlParameters& Control() {
  static const ControlParameters defaults;
  static bool told = false;
  try {
    if (const GameConfig* config = ConfigHandler::Main()) return config->control;
  } catch (const ConfigError& e) {
    if (!told) Log::Error(std::string("Input: ") + e.what() + "; default control settings used");
    told = true;
  }
  return defaults;
}

bool LevelRunning() {
  const GameLogic* game = GameLogic::Instance.get();
  return game && game->IsStarted() && !game->IsPaused;
}

// A non-finite setting counts as 0: the tap and hold providers add this to _value, where one NaN
// would stick until the next ClearInput.
float Sensitivity() {
  const float s = Control().sensetivity;
  return std::isfinite(s) ? s : 0.f;
}

}  // namespace control_detail

using control_detail::Sensitivity;

// Callers must test for null, which also stands for a configuration that failed with a
// ConfigError; nothing is logged here.
template <class T>
GameConfig* InputProviderBase<T>::Config() const {
  try {
    return ConfigHandler::Main();
  } catch (const ConfigError&) {
    return nullptr;
  }
}

template <class T>
void InputProviderBase<T>::FollowPointer() {
  if (!IsActive()) return;
  // In the press frame OnPonterDown comes before UpdateValue, which gives a swipe its start ray. A
  // release clears _isPointerDown first, so UpdateValue can't write a new value in that frame.
  if (Input::GetMouseButtonDown(0))
    OnPonterDown();
  else if (Input::GetMouseButtonUp(0))
    ClearInput();
  if (_isPointerDown) UpdateValue();
}

// The member templates are defined in this source file, so other sources can link only against the
// value types instantiated here; a provider with a new type needs its own line.
template class InputProviderBase<float>;
template class InputProviderBase<Vector2>;

// ---- tap and hold ----

void TapInputProvider::Update() {
  if (!IsActive() || !Input::GetMouseButtonDown(0)) return;
  OnPonterDown();
  UpdateValue();
}

void TapInputProvider::OnTap() {
  // A running impulse is stopped first, so two never add to _value together. What the stopped one
  // had added stays, and the new one builds on it.
  StopTap();
  _impulse = StartCoroutine(Impulse());
}

void TapInputProvider::StopTap() {
  if (_impulse) StopCoroutine(_impulse);
  _impulse = {};
}

Routine TapInputProvider::Impulse() {
  float elapsed = 0.f;
  const float step = Sensitivity() * _tapSensetivityMultiplier;
  // With a duration of 0.1 s and frames of 0.04 s, elapsed runs 0, 0.04, 0.08, 0.12, so the step
  // is added three times before the reset.
  while (elapsed < minumumTapDuration) {
    _value += step;
    elapsed += Time::deltaTime;
    co_await NextFrame{};
  }
  // The routine is ending, so its handle is dropped and StopTap has nothing left to stop.
  // ClearInput is virtual: in a hold provider it also resets _isHeld.
  _impulse = {};
  ClearInput();
}

void HoldInputProvider::OnPonterDown() {
  _isHeld = false;
  _pressedTime = 0.f;
  _isPointerDown = true;
  OnTap();
}

void HoldInputProvider::OnTap() {
  _isHeld = false;
  TapInputProvider::OnTap();
}

void HoldInputProvider::ClearInput() {
  TapInputProvider::ClearInput();
  _isHeld = false;
}

void HoldInputProvider::UpdateValue() {
  // Adds nothing until Update has marked the press as held. The impulse is then stopped because
  // its end would call ClearInput and wipe the growing value.
  if (!_isHeld) return;
  StopTap();
  _value += Sensitivity() * _holdSensetivityMultiplier;
}

void HoldInputProvider::Update() {
  if (!IsActive()) return;
  if (Input::GetMouseButtonDown(0)) OnPonterDown();
  if (Input::GetMouseButton(0)) {
    _pressedTime += Time::deltaTime;
    // A press still shorter than the tap duration leaves _value to the impulse that OnPonterDown
    // started.
    if (_pressedTime < minumumTapDuration) return;
    _isHeld = true;
  }
  if (Input::GetMouseButtonUp(0)) {
    if (_isHeld)
      ClearInput();
    else
      OnTap();
  }
  UpdateValue();
}

// ---- swipe ----

Camera* SwipeInputProvider::Cam() {
  Camera* cam = _camera ? _camera.get() : Camera::main();
  if (!cam && !_warned)
    Log::Error("SwipeInputProvider on '" + gameObject->GetName() +
               "': no camera to cast rays from");
  _warned = _warned || !cam;
  return cam;
}

void SwipeInputProvider::OnPonterDown() {
  _isPointerDown = true;
  if (Camera* cam = Cam()) _startRay = cam->ScreenPointToRay(Input::mousePosition());
}

void SwipeInputProvider::UpdateValue() {
  Camera* cam = Cam();
  if (!cam) return;
  const Vector3 m = Input::mousePosition();
  const Ray ray = cam->ScreenPointToRay(Vector3{Input::screenWidth() * 0.5f, m.y, 0.f});
  const float d = Mathf::Clamp(ray.GetPoint(5.f).y - _startRay.GetPoint(5.f).y, -1.f, 1.f);
  // A rise of 0.02 units at sensitivity 1 gives 0.02 × 100 = 2; a rise of 0.5 gives 50 and is cut
  // to the default _maxValue of 30.
  const float v = Mathf::Clamp(d * Sensitivity() * 100.f, -_maxValue, _maxValue);
  _value = std::isfinite(v) ? v : 0.f;
  // The next frame measures from here, which makes the value a speed and not the distance since
  // the press.
  _startRay = ray;
}

void SwipeInputProvider::Update() { FollowPointer(); }

// ---- torsion ----

void TorsionInputProvider::UpdateValue() {
  const Joystick* stick = _joystick.get();
  if (!stick) {
    if (!_warned)
      Log::Error("TorsionInputProvider on '" + gameObject->GetName() + "': no joystick to read");
    _warned = true;
    return;
  }
  // A deflection of (0.5, -1) with _directions (1, -1) and sensitivity 2 gives (1, 2).
  const Vector2 d = stick->Direction();
  _value = Vector2{d.x * _directions.x, d.y * _directions.y} * Sensitivity();
}

void TorsionInputProvider::Update() { FollowPointer(); }

// ---- commands ----

void PauseResumeCommand::Execute() {
  if (GameLogic* game = GameLogic::Instance.get()) game->SetPause();
}

// ---- readers ----

void KeyInputReader::Start() {
  // The two tables pair up by index, so their order must match. The commands are copied here: one
  // assigned to a property after Start isn't executed by Update.
  _keys = {_startGameKey, _pauseResumeKey, _rotateLeftKey, _rotateRightKey, _quickLandKey};
  _commands = {StartGameCommand, PauseResumeCommand, RotateLeftCommand, RotateRightCommand};
}

void KeyInputReader::Update() {
  for (std::size_t i = 0; i < _keys.size(); ++i)
    if (_keys[i] != KeyCode::None && Input::GetKeyDown(_keys[i]) && i < _commands.size() &&
        _commands[i])
      _commands[i]->Execute();
}

void TouchInputReader::Update() {
  const GameLogic* game = GameLogic::Instance.get();
  if (game && game->IsPlaying() && Input::GetMouseButtonDown(0)) OnPointerDown();
}

void TouchInputReader::OnPointerDown() {
  const Vector3 m = Input::mousePosition();
  _lastPosition = {m.x, m.y};
  if (Time::timeSinceLevelLoad - _lastClickTime <= _doubleClickTime) {
    if (PauseResumeCommand) PauseResumeCommand->Execute();
  }
  _lastClickTime = Time::timeSinceLevelLoad;
}

void TouchInputReader::SendStartOrPauseCommand() {
  if (PauseResumeCommand) PauseResumeCommand->Execute();
}

void SwipeInputReader::OnPointerDown() {
  _stillSent = false;
  TouchInputReader::OnPointerDown();
}

void SwipeInputReader::Update() {
  // The base step runs first: on a press it calls this class's OnPointerDown, which sets
  // _lastPosition before HeldStep measures from it.
  TouchInputReader::Update();
  if (Input::GetMouseButton(0)) HeldStep();
  if (Input::GetMouseButtonUp(0) && StopRotateCommand) StopRotateCommand->Execute();
}

void SwipeInputReader::HeldStep() {
  const Vector3 m = Input::mousePosition();
  const Vector2 p{m.x, m.y};
  // _lastPosition moves on in every held frame, so this is the travel since the previous frame,
  // and _swipeMinDistance must be exceeded within one frame.
  const float dx = p.x - _lastPosition.x, dy = p.y - _lastPosition.y;
  // Once per press: sent every still frame, a held finger would toggle the pause 60 times a
  // second.
  if (std::fabs(dx) < _tapMaxDistance && std::fabs(dy) < _tapMaxDistance && !_stillSent) {
    _stillSent = true;
    SendStartOrPauseCommand();
  }
  const ControlType type = control_detail::Control().type;
  const bool rotate = (type == ControlType::LeftRigthSwipe && std::fabs(dx) > std::fabs(dy)) ||
                      (type == ControlType::UpDownSwipe && std::fabs(dx) < std::fabs(dy));
  if (rotate) {
    // The angle is the old x minus the new x, with pixels taken as degrees: from 100 to 120 dx is
    // 20 and the left command gets -20.
    const float angle = Mathf::DeltaAngle(p.x, _lastPosition.x);
    if (dx < -_swipeMinDistance) {
      if (RotateRightCommand) RotateRightCommand->Execute(angle);
    } else if (dx > _swipeMinDistance) {
      if (RotateLeftCommand) RotateLeftCommand->Execute(angle);
    }
  }
  _lastPosition = p;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::TapInputProvider);
AEGIS_REGISTER_CLASS(aegis::HoldInputProvider);
AEGIS_REGISTER_CLASS(aegis::SwipeInputProvider);
AEGIS_REGISTER_CLASS(aegis::TorsionInputProvider);
AEGIS_REGISTER_CLASS(aegis::PauseResumeCommand);
AEGIS_REGISTER_CLASS(aegis::RotateCommand);
AEGIS_REGISTER_CLASS(aegis::MoveCommand);
AEGIS_REGISTER_CLASS(aegis::KeyInputReader);
AEGIS_REGISTER_CLASS(aegis::TouchInputReader);
AEGIS_REGISTER_CLASS(aegis::SwipeInputReader);
AEGIS_REGISTER_CLASS(aegis::TouchPanel);
