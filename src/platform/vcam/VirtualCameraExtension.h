// Base of components that adjust a virtual camera's pose from inside its pipeline. Put one on
// the virtual camera's object; while it is enabled, PostStage runs after every stage.
#pragma once

#include "platform/core/Component.h"
#include "platform/vcam/VCamTypes.h"

namespace aegis {

class VirtualCamera;

class VirtualCameraExtension : public Behaviour {
 public:
  // After `stage` has changed `state`; change it further here. deltaTime < 0 means a snap.
  virtual void PostStage(VirtualCamera& vcam, CameraStage stage, CameraPose& state,
                         float deltaTime) = 0;

  BOOST_DESCRIBE_CLASS(VirtualCameraExtension, (Behaviour), (), (), ())
};

}  // namespace aegis
