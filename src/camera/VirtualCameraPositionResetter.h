// Snaps a framing virtual camera back to its start position on the ground plane (its height
// left alone) and to its start rotation, without damping.
#pragma once

#include "platform/vcam/CameraStages.h"
#include "platform/vcam/VirtualCamera.h"

namespace aegis {

class VirtualCameraPositionResetter : public Behaviour {
 public:
  Vector3 _startPos;
  Quaternion _startRotation;

  void ResetPosition();

  void Awake() override;
  void Start() override;

  BOOST_DESCRIBE_CLASS(VirtualCameraPositionResetter, (Behaviour), (ResetPosition), (), ())

 private:
  Ref<VirtualCamera> _camera;
  FramingBody* _framing = nullptr;  // owned by _camera
};

}  // namespace aegis
