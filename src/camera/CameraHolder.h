// Holds the rig's rendering camera.
#pragma once

#include "platform/render/Camera.h"

namespace aegis {

class CameraHolder : public Behaviour {
 public:
  Ref<Camera> _mainCamera;
  Camera* Main() const { return _mainCamera.get(); }

  BOOST_DESCRIBE_CLASS(CameraHolder, (Behaviour), (_mainCamera), (), ())
};

}  // namespace aegis
