// Gives its body one impulse before its first frame.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class StartRbImpuls : public Behaviour {
 public:
  Vector3 ForwardDir;  // impulse in the body's local axes, given before the first frame

  void Awake() override { _rb = GetComponent<Rigidbody>(); }
  void Start() override;

  BOOST_DESCRIBE_CLASS(StartRbImpuls, (Behaviour), (ForwardDir), (), ())

 private:
  Ref<Rigidbody> _rb;
};

}  // namespace aegis
