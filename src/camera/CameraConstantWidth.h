// Keeps the designed screen's visible width (WidthOrHeight 0), height (1) or a blend on any
// screen shape, through the field of view or the orthographic size.
//
// Its fieldOfView is the designed vertical field of view (on DefaultResolution): whoever wants
// another lens (the camera states) sets it here, and the camera gets it adapted to its shape.
#pragma once

#include "platform/render/Camera.h"

namespace aegis {

class CameraConstantWidth : public Behaviour {
 public:
  Vector2 DefaultResolution{1080.f, 1920.f};
  float WidthOrHeight = 0.f;  // 0..1

  static float CalcVerticalFov(float hFovInDeg, float aspectRatio);

  float fieldOfView() const { return initialFov; }
  void SetFieldOfView(float designedVerticalFov);

  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(CameraConstantWidth, (Behaviour), (DefaultResolution, WidthOrHeight), (), ())

  Ref<Camera> componentCamera;
  float initialSize = 5.f;
  float targetAspect = 9.f / 16.f;
  float initialFov = 60.f;
  float horizontalFov = 120.f;

 private:
  void Capture();
  void Apply();
  bool _captured = false;
};

}  // namespace aegis
