// Camera projections: screen and world conversions agree with each other and with the
// matrices the GPU receives.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

struct CameraCase {
  const char* name;
  bool orthographic;
  Vector3 position;
  Vector3 euler;
  float fovOrSize;
};

// Poses a portrait game uses: looking straight ahead, down at the field, and tilted sideways.
const CameraCase kCameras[] = {
    {"PerspectiveAhead", false, {0, 0, 0}, {0, 0, 0}, 60.f},
    {"PerspectiveDown", false, {1, 12, -9}, {55, 10, 0}, 50.f},
    {"PerspectiveRolled", false, {-3, 2, 4}, {20, -70, 15}, 35.f},
    {"OrthoAhead", true, {0, 0, -5}, {0, 0, 0}, 5.f},
    {"OrthoDown", true, {2, 20, 3}, {90, 0, 0}, 8.f},
};

class RenderCamera : public ::testing::TestWithParam<CameraCase> {
 protected:
  testing::TestWorld world;
  Camera* Make(const CameraCase& c) {
    GameObject* go = GameObject::Create("Camera");
    go->transform->SetPosition(c.position);
    go->transform->SetEulerAngles(c.euler);
    Camera* cam = go->AddComponent<Camera>();
    cam->orthographic = c.orthographic;
    if (c.orthographic)
      cam->orthographicSize = c.fovOrSize;
    else
      cam->fieldOfView = c.fovOrSize;
    return cam;
  }
  // Points spread through the visible volume, from the camera's own axes.
  std::vector<Vector3> VisiblePoints(const Camera* cam) {
    std::vector<Vector3> pts;
    for (float vx : {0.1f, 0.5f, 0.93f})
      for (float vy : {0.05f, 0.5f, 0.8f})
        for (float d : {1.f, 7.5f, 40.f}) pts.push_back(cam->ViewportToWorldPoint({vx, vy, d}));
    return pts;
  }
};

TEST_P(RenderCamera, WorldToScreenAndBackIsIdentity) {
  Camera* cam = Make(GetParam());
  for (const Vector3& p : VisiblePoints(cam)) {
    const Vector3 s = cam->WorldToScreenPoint(p);
    const Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(Vector3::Distance(back, p), 0.f, 1e-3f * (1.f + s.z)) << p << " via " << s;
  }
}

TEST_P(RenderCamera, ScreenPointToRayPassesThroughThePoint) {
  Camera* cam = Make(GetParam());
  for (const Vector3& p : VisiblePoints(cam)) {
    const Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
    const Vector3 toPoint = p - ray.origin;
    const float along = Vector3::Dot(toPoint, ray.direction);
    EXPECT_GT(along, 0.f) << "the point lies ahead of the ray's origin";
    EXPECT_NEAR(Vector3::Distance(ray.GetPoint(along), p), 0.f, 1e-3f * (1.f + along)) << p;
    // The ray starts on the near plane.
    EXPECT_NEAR(Vector3::Dot(ray.origin - cam->transform->position(), cam->transform->forward()),
                cam->nearClipPlane, 1e-4f);
  }
}

// What the shaders see (projection × view, then the divide) must match the CPU conversions,
// or clicks would land off the drawn objects.
TEST_P(RenderCamera, ViewportPointsMatchTheProjectionMatrix) {
  Camera* cam = Make(GetParam());
  const Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
  for (const Vector3& p : VisiblePoints(cam)) {
    const Vector3 ndc = vp.MultiplyPoint(p);
    const Vector3 v = cam->WorldToViewportPoint(p);
    EXPECT_NEAR(v.x, ndc.x * 0.5f + 0.5f, 1e-4f) << p;
    EXPECT_NEAR(v.y, ndc.y * 0.5f + 0.5f, 1e-4f) << p;
    EXPECT_GT(ndc.z, -1.f);
    EXPECT_LT(ndc.z, 1.f);
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, RenderCamera, ::testing::ValuesIn(kCameras),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderCameraValues, KnownScreenPositionsOnAPortraitScreen) {
  testing::TestWorld world;
  Input::SetScreenSize(540, 960);
  GameObject* go = GameObject::Create("Camera");
  Camera* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 90.f;
  EXPECT_FLOAT_EQ(cam->aspect(), 540.f / 960.f);
  // Straight ahead lands in the middle; z is the distance along the view.
  const Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 270.f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.f, 1e-5f);
  // At 90° the top edge is as high as it is far; the right edge is narrower by the aspect.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 10, 10}).y, 960.f, 1e-2f);
  EXPECT_NEAR(cam->WorldToScreenPoint({10 * 540.f / 960.f, 0, 10}).x, 540.f, 1e-2f);
  // Screen origin is the bottom-left corner.
  const Vector3 corner = cam->ScreenToWorldPoint({0, 0, 4});
  EXPECT_NEAR(corner.x, -4.f * 540.f / 960.f, 1e-4f);
  EXPECT_NEAR(corner.y, -4.f, 1e-4f);

  cam->orthographic = true;
  cam->orthographicSize = 5.f;
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 3}).y, 960.f, 1e-2f);
  const Ray ray = cam->ScreenPointToRay(Vector2(100.f, 200.f));
  EXPECT_TRUE(ray.direction == Vector3::forward) << "orthographic rays are parallel";
}

TEST(RenderCameraValues, MainIsTheFirstLiveTaggedCamera) {
  testing::TestWorld world;
  auto make = [](const char* name, bool tagged) {
    GameObject* go = GameObject::Create(name);
    if (tagged) go->SetTag("MainCamera");
    return go->AddComponent<Camera>();
  };
  Camera* untagged = make("Untagged", false);
  Camera* first = make("First", true);
  Camera* second = make("Second", true);
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCamerasCount(), 3);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first);
  (void)untagged;
}

}  // namespace
}  // namespace aegis
