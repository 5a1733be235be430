// Marks a scene body that a physics preview must put back as it was. While a preview runs, the
// listed components are switched off and the reactors know they are simulated.
#pragma once

#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"
#include "ragdoll/PhysicReact.h"

namespace aegis {

class PhysicCalculatedBody : public Behaviour {
 public:
  struct BodyData {
    Vector3 position;
    Quaternion rotation;
    Vector3 velocity;
    Vector3 angularVelocity;
  };

  // Every enabled body; pointers stay valid while registered (they leave when disabled).
  inline static std::map<PhysicCalculatedBody*, BodyData> savedBodies;
  Event<> OnEndSimulate;

  std::vector<Ref<Component>> _disableBySimulation;  // behaviours or colliders
  std::vector<Ref<PhysicReact>> _reactors;

  Rigidbody* Rb() const { return _rb.get(); }
  bool IsSimulate() const { return _isSimulate; }

  static void StartSimulation();
  static void EndSimulation();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(PhysicCalculatedBody, (Behaviour), (_disableBySimulation, _reactors), (), ())

 private:
  Ref<Rigidbody> _rb;
  bool _isSimulate = false;
  std::vector<Ref<Component>> _switchedOff;  // only these come back on
};

}  // namespace aegis
