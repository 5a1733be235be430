// The two calculators of a predicted flight path. Both fill the same result: `Points` has the
// config's point count, taken when the calculator is made.
#pragma once

#include <optional>
#include <vector>

#include "config/TrajectoryConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace aegis {

class TrajectoryCalculationBase {
 public:
  struct Result {
    std::vector<Vector3> Points;
    std::optional<Vector3> FirstCollisionPoint;
    std::optional<int> SecondCollisionPointIndex;
  };

  // Loads the config; without one (logged) the calculator has no points and computes nothing.
  TrajectoryCalculationBase();
  explicit TrajectoryCalculationBase(const TrajectoryConfig* config);
  virtual ~TrajectoryCalculationBase() = default;

  const Result& GetResult() const { return _result; }
  // Whether the last UpdateTrajectory computed a path (a refused or impossible one did not).
  bool Computed() const { return _computed; }
  const TrajectoryConfig* Config() const { return _config; }

  const Result& ShowTrajectory(const GameObject* templ, const Vector3& origin, const Vector3& speed,
                               const Vector3& angularVelocity);
  virtual void UpdateTrajectory(const GameObject* templ, const Vector3& origin,
                                const Vector3& speed, const Vector3& angularVelocity) = 0;

 protected:
  Result _result;
  const TrajectoryConfig* _config = nullptr;
  bool _computed = false;
};

// Integrates the ballistic path step by step and mirrors it once off the first solid surface;
// a second surface ends it. The path's end is reported as its collision point.
class MathCalculation : public TrajectoryCalculationBase {
 public:
  using TrajectoryCalculationBase::TrajectoryCalculationBase;
  void UpdateTrajectory(const GameObject* templ, const Vector3& origin, const Vector3& speed,
                        const Vector3& angularVelocity) override;
};

// Steps the whole physics world in private with a copy of the template and puts every
// registered body (PhysicCalculatedBody) back afterwards, on every way out. Refused, with one
// error line, from inside a physics step or contact callback.
class PhysicCalculation : public TrajectoryCalculationBase {
 public:
  using TrajectoryCalculationBase::TrajectoryCalculationBase;
  void UpdateTrajectory(const GameObject* templ, const Vector3& origin, const Vector3& speed,
                        const Vector3& angularVelocity) override;
};

}  // namespace aegis
