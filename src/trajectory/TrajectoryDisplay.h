// Shows a predicted path as a row of balls along it and a marker where it ends. The balls are
// copies of the body template, made inert (kinematic, no colliders) so they only show.
#pragma once

#include <memory>
#include <vector>

#include "trajectory/TrajectoryBase.h"
#include "trajectory/TrajectoryCalculation.h"

namespace aegis {

class TrajectoryDisplay : public TrajectoryBase {
 public:
  Ref<GameObject> _bulletTemplate;  // the ball, also the body a physics preview simulates
  Ref<GameObject> _target;          // shown while the preview is enabled
  Vector3 _velocity;                // the launch state previewed
  Vector3 _angularVelocity;
  bool UsePhysicMode = false;

  void EnableTrajectory() override;
  void UpdateTrajectory(const Vector3& targetPos) override;
  void DisableTrajectory() override;
  void ShowTrajectory(const GameObject* templ, const Vector3& origin, const Vector3& speed,
                      const Vector3& angularVelocity);

  const std::vector<Ref<GameObject>>& instances() const { return _instances; }
  GameObject* marker() const { return _rigballTargetInstance.get(); }
  int updates() const { return _updates; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(TrajectoryDisplay, (TrajectoryBase),
                       (_bulletTemplate, _target, _velocity, _angularVelocity, UsePhysicMode), (),
                       ())

 private:
  void MakeBalls();
  void ShowResult(const TrajectoryCalculationBase::Result& r);

  const TrajectoryConfig* _config = nullptr;
  std::vector<Ref<GameObject>> _instances;
  Ref<GameObject> _rigballTargetInstance;
  std::unique_ptr<PhysicCalculation> _physicCalculation;
  std::unique_ptr<MathCalculation> _math;
  Vector3 _origin;
  Vector3 _ballScale = Vector3::one;  // the template's
  int _updates = 0;                   // paths computed (tests and the developer overlay)
};

// Sits in front of a display and recomputes only when the aimed point moved far enough.
class TrajectoryCallOptimazed : public TrajectoryBase {
 public:
  Ref<TrajectoryBase> _attachedTrajectory;

  void EnableTrajectory() override;
  void UpdateTrajectory(const Vector3& targetPos) override;
  void DisableTrajectory() override;

  void Awake() override;

  BOOST_DESCRIBE_CLASS(TrajectoryCallOptimazed, (TrajectoryBase), (_attachedTrajectory), (), ())

 private:
  const TrajectoryConfig* _config = nullptr;
  Vector3 _xLastPos;
  Vector3 _xyLastPos;
};

}  // namespace aegis
