// Input providers: components that turn the primary pointer into one value a frame while the
// level runs (started and not paused); a press in any other time is lost. Their strength is the
// general configuration's control sensitivity.
#pragma once

#include "config/ConfigTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Geometry.h"
#include "platform/core/Routine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

namespace aegis {

class GameConfig;

namespace control_detail {
// The configured control parameters, or the defaults when the configuration cannot be read
// (told once).
const ControlParameters& Control();
bool LevelRunning();
}  // namespace control_detail

template <class T>
class InputProviderBase : public Behaviour {
 public:
  const T& Value() const { return _value; }
  bool IsPointerDown() const { return _isPointerDown; }
  GameConfig* Config() const;

  virtual void OnPonterDown() = 0;
  virtual void UpdateValue() = 0;
  virtual void ClearInput() {
    _value = T{};
    _isPointerDown = false;
  }

 protected:
  bool IsActive() const { return control_detail::LevelRunning(); }
  // The common frame of a provider read while the pointer is held: press starts, release clears.
  void FollowPointer();
  T _value{};
  bool _isPointerDown = false;
};

// A tap raises the value by sensitivity × multiplier once a frame for minumumTapDuration, then
// drops it to 0 (so the total depends on the frame rate).
class TapInputProvider : public InputProviderBase<float> {
 public:
  float minumumTapDuration = 0.1f;  // seconds
  float _tapSensetivityMultiplier = 1.f;

  void OnPonterDown() override { _isPointerDown = true; }
  void UpdateValue() override { OnTap(); }
  virtual void OnTap();
  void StopTap();

  void Update() override;

  BOOST_DESCRIBE_CLASS(TapInputProvider, (Behaviour),
                       (minumumTapDuration, _tapSensetivityMultiplier, ClearInput), (), ())

 protected:
  Routine Impulse();
  RoutineHandle _impulse;
};

// A short press gives the tap impulse twice (press and release); a long one the impulse, then a
// value growing every frame until the release, then 0.
class HoldInputProvider : public TapInputProvider {
 public:
  float _holdSensetivityMultiplier = 1.f;

  void OnPonterDown() override;
  void UpdateValue() override;
  void ClearInput() override;
  void OnTap() override;
  bool IsHeld() const { return _isHeld; }

  void Update() override;

  BOOST_DESCRIBE_CLASS(HoldInputProvider, (TapInputProvider), (_holdSensetivityMultiplier), (), ())

 private:
  bool _isHeld = false;
  float _pressedTime = 0.f;
};

// The pointer's vertical speed: how far the point 5 units along the camera ray through the
// screen's vertical centre line rose since the previous frame, × sensitivity × 100, within
// ±_maxValue.
class SwipeInputProvider : public InputProviderBase<float> {
 public:
  Ref<Camera> _camera;  // none: the main camera
  float _maxValue = 30.f;

  void OnPonterDown() override;
  void UpdateValue() override;

  void Update() override;

  BOOST_DESCRIBE_CLASS(SwipeInputProvider, (Behaviour), (_camera, _maxValue, ClearInput), (), ())

 private:
  Camera* Cam();
  Ray _startRay;
  bool _warned = false;
};

// An on-screen joystick's deflection per axis, × _directions × sensitivity, while pressed.
class TorsionInputProvider : public InputProviderBase<Vector2> {
 public:
  Ref<Joystick> _joystick;
  Vector2 _directions{1.f, 1.f};

  void OnPonterDown() override { _isPointerDown = true; }
  void UpdateValue() override;

  void Update() override;

  BOOST_DESCRIBE_CLASS(TorsionInputProvider, (Behaviour), (_joystick, _directions, ClearInput), (),
                       ())

 private:
  bool _warned = false;
};

}  // namespace aegis
