// A short kick of a camera: its local pose is pushed along its own axes and tilted by a curve
// over game seconds, then put back exactly where it rested. It holds while the game is paused
// and never outlives its object, a new level or a disable, so the camera is never left
// displaced. The level rig kicks its camera when an enemy falls.
#pragma once

#include "platform/core/Curve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace aegis {

class CameraKick : public Behaviour {
 public:
  Vector3 _push{0.f, 0.f, 0.2f};  // units along the camera's own axes at the curve's value 1
  Vector3 _tilt;                  // Euler degrees at the curve's value 1
  Curve _curve;                   // game seconds; its last key's time is the kick's length

  bool IsKicking() const { return static_cast<bool>(_kickRoutine); }
  // Starts the kick from its beginning (a running one is cut short).
  void Kick();
  // Ends a running kick at once, back at rest.
  void StopKick();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(CameraKick, (Behaviour), (_push, _tilt, _curve, Kick, StopKick), (), ())

 private:
  Routine Run();
  void Pose(float amount);
  void Rest();

  RoutineHandle _kickRoutine;
  Vector3 _restPosition;
  Quaternion _restRotation;
  bool _warnedKeys = false;
};

}  // namespace aegis
