// Pins a virtual camera's height once its body stage has placed it.
#pragma once

#include "platform/vcam/VirtualCameraExtension.h"

namespace aegis {

class LockCameraY : public VirtualCameraExtension {
 public:
  float YPosition = 10.f;

  void PostStage(VirtualCamera& vcam, CameraStage stage, CameraPose& state,
                 float deltaTime) override;

  BOOST_DESCRIBE_CLASS(LockCameraY, (VirtualCameraExtension), (YPosition), (), ())
};

}  // namespace aegis
