// Sits on the real camera and shows the best live virtual camera: each frame after LateUpdate
// the live cameras update, then the brain writes the chosen pose to its transform and the
// lens to its Camera. When the choice changes it blends from what it showed to the new camera.
#pragma once

#include "platform/core/Component.h"
#include "platform/vcam/VCamTypes.h"

namespace aegis {

class Camera;
class VirtualCamera;

class CameraBrain : public Behaviour {
 public:
  CameraBlend defaultBlend;      // 0.5 s ease in-out; time 0 or Cut: cut at once
  bool ignoreTimeScale = false;  // blends by real time
  // Writes the lens to the Camera (off: another component owns the field of view and size).
  bool applyLens = true;

  VirtualCamera* ActiveVirtualCamera() const { return _active.get(); }
  bool IsBlending() const { return _blending; }
  // What the brain showed last.
  const CameraPose& CurrentState() const { return _output; }

  // One frame of choosing, blending and writing (the frame loop calls it).
  void Apply(float deltaTime);

  BOOST_DESCRIBE_CLASS(CameraBrain, (Behaviour), (defaultBlend, ignoreTimeScale, applyLens), (), ())

  void _OnLiveChanged(bool live) override;

 private:
  Ref<VirtualCamera> _active;
  CameraPose _output;
  bool _hasOutput = false;
  bool _blending = false;
  CameraPose _blendFrom;
  float _blendElapsed = 0.f;
};

}  // namespace aegis
