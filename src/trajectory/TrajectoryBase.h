// Whatever aims drives a trajectory through these three calls.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace aegis {

class TrajectoryBase : public Behaviour {
 public:
  virtual void EnableTrajectory() = 0;
  virtual void UpdateTrajectory(const Vector3& targetPos) = 0;
  virtual void DisableTrajectory() = 0;

  BOOST_DESCRIBE_CLASS(TrajectoryBase, (Behaviour), (), (), ())
};

}  // namespace aegis
