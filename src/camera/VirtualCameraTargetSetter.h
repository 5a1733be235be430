// Keeps its virtual camera following the game controller's player.
#pragma once

#include "platform/vcam/VirtualCamera.h"

namespace aegis {

class VirtualCameraTargetSetter : public Behaviour {
 public:
  void Awake() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(VirtualCameraTargetSetter, (Behaviour), (), (), ())

 private:
  Ref<VirtualCamera> _camera;
};

}  // namespace aegis
