// Perspective and orthographic cameras.
//
// Screen points are in pixels of the window's drawable area, origin at the bottom-left, y up;
// their z is the distance in world units in front of the camera (along its forward axis).
// Viewport points are the same in 0..1 of the camera's rectangle.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace aegis {

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the visible height, world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.f};
  unsigned cullingMask = 0xFFFFFFFFu;  // layers drawn
  float depth = 0.f;                   // cameras draw in increasing depth
  // Normalized part of the screen this camera draws into (x, y, width, height).
  Rect rect{0.f, 0.f, 1.f, 1.f};

  // The first live camera tagged "MainCamera", or nullptr.
  static Camera* main();
  // Live cameras in the order they became live.
  static const std::vector<Camera*>& allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  // Width / height of the camera's pixel rectangle, unless set by SetAspect.
  float aspect() const;
  void SetAspect(float a) { _aspectOverride = a; }
  void ResetAspect() { _aspectOverride = 0.f; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // View space is left-handed (x right, y up, z forward), as Matrix4x4 describes.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point (parallel rays for orthographic cameras).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen)); }
  Ray ViewportPointToRay(const Vector3& viewport) const;

  void CheckValues(std::vector<std::string>& problems) const override;

  BOOST_DESCRIBE_CLASS(Camera, (Behaviour),
                       (fieldOfView, orthographic, orthographicSize, nearClipPlane, farClipPlane,
                        clearFlags, backgroundColor, cullingMask, depth),
                       (), ())

  void _OnLiveChanged(bool live) override;

 private:
  float _aspectOverride = 0.f;
};

}  // namespace aegis
