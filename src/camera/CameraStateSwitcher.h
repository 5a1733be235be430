// Owns the list of camera states and the blend between them. The blended smoothing and offset
// start at 0, so even the first state blends in from standing still at the target.
#pragma once

#include <vector>

#include "camera/CameraState.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

namespace aegis {

class CameraStateSwitcher : public Behaviour {
 public:
  struct TransfromState {
    Vector3 position;
    Quaternion rotation;
    TransfromState() = default;
    TransfromState(const Vector3& pos, const Quaternion& rot) : position(pos), rotation(rot) {}
  };

  std::vector<Ref<CameraState>> _states;  // in switching order

  CameraState* State() const { return _state.get(); }
  float SmoothSpeed() const { return _smoothSpeed; }
  const Vector3& SmoothedOffset() const { return _smoothedOffset; }
  bool IsFreezed() const { return _isFreezed; }

  void UpdateState(float delta);
  void SetNextState();
  void SetPreviousState();
  void SetFirstState();
  // Puts the switcher's transform back where it stood before its first frame.
  void ResetStates();
  void Freeze() { _isFreezed = true; }
  void Unfreeze() { _isFreezed = false; }
  // Nothing happens for an absent state.
  void TryChangeState(CameraState* state);

  void Start() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(CameraStateSwitcher, (Behaviour),
                       (_states, SetNextState, SetPreviousState, SetFirstState, ResetStates, Freeze,
                        Unfreeze),
                       (), ())

 private:
  // The blend at t (0..1) of the transition; the end values from 1 on.
  void Blend(float t);
  int IndexOf(const CameraState* state) const;

  Ref<CameraState> _state;
  float _smoothSpeed = 0.f;
  Vector3 _smoothedOffset;
  TransfromState _initialState;
  bool _isFreezed = false;
  // The running transition.
  float _initialSmoothSpeed = 0.f;
  Vector3 _initialOffset;
  float _startTime = 0.f;
  float _transitionTime = 1.f;
  Tween _transition;
};

}  // namespace aegis
