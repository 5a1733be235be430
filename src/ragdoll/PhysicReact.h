// Collision filter for bodies that the trajectory preview also simulates: reports from
// simulated steps must not count as real hits. The flag is cleared only at the end of the
// frame in which the simulation ended.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/physics/PhysicsTypes.h"

namespace aegis {

class PhysicReact : public Behaviour {
 public:
  bool isSimulationEnabled = false;

  bool IsSimulationEnabled() const { return isSimulationEnabled; }
  void SetIsSimulationEnabled(bool value);
  bool HasPendingClear() const { return static_cast<bool>(_waiter); }

  void OnCollisionEnter(const Collision& collision) override;
  // The real collision reaction of a derived component.
  virtual void OnRealCollision(const Collision& /*collision*/) {}

  BOOST_DESCRIBE_CLASS(PhysicReact, (Behaviour), (isSimulationEnabled), (), ())

 private:
  Routine WaitForMiracle();
  RoutineHandle _waiter;
};

}  // namespace aegis
