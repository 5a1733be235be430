/*
 * Converts points between world, viewport and screen space and builds the view and projection
 * matrices. World and screen conversions are chained through viewport space: pixelRect ties the
 * viewport to pixels, and HalfExtents ties it to world units. Results are computed from the
 * transform, fields and screen size on each call, so a change shows at once. `_OnLiveChanged`
 * keeps the shared camera list that main() and allCameras() read.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/ValueChecks.h"
#include "platform/render/RenderInternal.h"
#include "platform/render/RenderSystem.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Camera);

// Takes the first match in list order, so with two tagged cameras the earlier entry wins. Callers
// must handle nullptr.
Camera* Camera::main() {
  for (Camera* c : render_detail::GetWorld().cameras)
    if (c->gameObject->CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return render_detail::GetWorld().cameras; }

void Camera::_OnLiveChanged(bool live) {
  Behaviour::_OnLiveChanged(live);
  auto& cams = render_detail::GetWorld().cameras;
  if (live)
    render_detail::AddUnique(cams, this);
  else
    render_detail::RemoveOrdered(cams, this);
}

Rect Camera::pixelRect() const {
  const PixelSize s = RenderSystem::ScreenSize();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  // Edges are clamped, not the width: x = -0.25 with width 0.5 spans 0 to 0.25, which is 200
  // pixels of an 800-pixel screen. A rectangle wholly off screen gets zero size.
  const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
  return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  if (_aspectOverride > 0.f) return _aspectOverride;
  const Rect r = pixelRect();
  // An empty rectangle gives 1 instead of a division by zero.
  return r.height > 0.f ? r.width / r.height : 1.f;
}

// Rows are the camera's axes, and the last column moves the camera to the origin. For an unrotated
// camera at (0, 0, -10), the world origin gets z = 10. The object's scale is left out, which
// matches the unit scale in cameraToWorldMatrix.
Matrix4x4 Camera::worldToCameraMatrix() const {
  const Quaternion q = transform->rotation();
  const Vector3 p = transform->position();
  const Vector3 axes[3] = {q * Vector3::right, q * Vector3::up, q * Vector3::forward};
  Matrix4x4 r = Matrix4x4::identity;
  for (int i = 0; i < 3; ++i)
    r.SetRow(i, Vector4(axes[i].x, axes[i].y, axes[i].z, -Vector3::Dot(axes[i], p)));
  return r;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  return Matrix4x4::TRS(transform->position(), transform->rotation(), Vector3::one);
}

Matrix4x4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * a;
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

namespace {

// Half extents of the view at one unit of depth (perspective) or at any depth (orthographic).
Vector2 HalfExtents(const Camera& c) {
  const float a = c.aspect();
  if (c.orthographic) return {c.orthographicSize * a, c.orthographicSize};
  // A 90 degree field of view gives tan(45°) = 1, so the view reaches one unit up and down at
  // depth 1.
  const float t = std::tan(c.fieldOfView * Mathf::Deg2Rad * 0.5f);
  return {t * a, t};
}

}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector2 e = HalfExtents(*this);
  // Perspective extents grow with depth. With a 90 degree view and aspect 1, view point (1, 0, 2)
  // gives nx = 0.5 and viewport x = 0.75. The returned z is the depth, negative behind the camera.
  const float scale = orthographic ? 1.f : v.z;
  const float nx = v.x / (e.x * scale), ny = v.y / (e.y * scale);
  return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Vector2 e = HalfExtents(*this);
  const float scale = orthographic ? 1.f : viewport.z;
  // Reverses WorldToViewportPoint: x = 0.75 at depth 2 becomes 0.5, then 1 unit to the right in
  // the same view.
  const Vector3 view((viewport.x * 2.f - 1.f) * e.x * scale, (viewport.y * 2.f - 1.f) * e.y * scale,
                     viewport.z);
  return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const Rect r = pixelRect();
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.f,
          r.height > 0 ? (screen.y - r.y) / r.height : 0.f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  const Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const Vector3 origin = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane));
  if (orthographic) return Ray(origin, transform->forward());
  // The line from the camera through the near-plane point, so perspective rays spread out while
  // orthographic ones share the forward axis.
  return Ray(origin, origin - transform->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::CheckValues(std::vector<std::string>& problems) const {
  CheckRange(problems, "fieldOfView", fieldOfView, 0, 179, true);
  CheckRange(problems, "orthographicSize", orthographicSize, 0, 1e5, true);
  CheckRange(problems, "nearClipPlane", nearClipPlane, 0, 1e5, true);
  // Skipped when the near plane is not finite, as the comparison would mean nothing. A NaN far
  // plane fails the comparison and is reported.
  if (std::isfinite(nearClipPlane) && !(farClipPlane > nearClipPlane && farClipPlane <= 1e6f))
    problems.push_back("farClipPlane: " + std::to_string(farClipPlane) +
                       " must be beyond nearClipPlane and at most 1000000");
}

}  // namespace aegis
