// Shakes a virtual camera by driving its noise amplitude from a curve over real seconds (so a
// paused game still shakes); stops when the level ends. A stopped shake leaves no noise behind.
#pragma once

#include "platform/core/Curve.h"
#include "platform/core/Routine.h"
#include "platform/vcam/CameraStages.h"
#include "platform/vcam/VirtualCamera.h"

namespace aegis {

class GameLogic;

class PlayerDeathCameraShake : public Behaviour {
 public:
  Curve _ampliduteByRealTime;  // its last key's time is the shake's length
  Ref<VirtualCamera> _camera;

  bool IsShaking() const { return static_cast<bool>(_shakeRoutine); }
  void StartShake();
  void StopShake();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(PlayerDeathCameraShake, (Behaviour),
                       (_ampliduteByRealTime, StartShake, StopShake), (), ())

 private:
  Routine Shake();
  void SetGain(float gain);
  void Subscribe();

  GradientNoise* _noise = nullptr;  // owned by _camera
  RoutineHandle _shakeRoutine;
  Ref<GameLogic> _subscribed;
  bool _warnedKeys = false;
};

}  // namespace aegis
