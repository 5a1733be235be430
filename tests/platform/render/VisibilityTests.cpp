// Frustum culling and the visibility callbacks, on the null renderer (no Init: the render phase
// still culls, as in any headless run).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

// Logs the visibility callbacks its object receives.
class VisibilityLog : public Behaviour {
 public:
  // Must be set before the first frame that can see the object, since the callbacks use it
  // unchecked.
  std::vector<std::string>* log = nullptr;
  void OnBecameVisible() override { log->push_back(GetName() + " visible"); }
  void OnBecameInvisible() override { log->push_back(GetName() + " invisible"); }
};

// Each test places objects in front of or behind one camera, steps a frame and compares the
// callbacks that frame produced.
class RenderVisibility : public ::testing::Test {
 protected:
  testing::TestWorld world;
  std::vector<std::string> log;
  Camera* camera = nullptr;

  void SetUp() override {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag("MainCamera");
    camera = go->AddComponent<Camera>();  // at the origin, looking down +z
    camera->farClipPlane = 100.f;
  }
  GameObject* Cube(const std::string& name, const Vector3& pos) {
    GameObject* go = CreatePrimitive(PrimitiveType::Cube, name);
    go->transform->SetPosition(pos);
    go->AddComponent<VisibilityLog>()->log = &log;
    return go;
  }
  // Clears before stepping, so the result holds the callbacks of this one step and nothing from
  // earlier frames.
  std::vector<std::string> Frame() {
    log.clear();
    world.Step();
    return log;
  }
};

using Log = std::vector<std::string>;

// No frame is stepped here: bounds() has to reflect each change as soon as it is asked.
TEST_F(RenderVisibility, WorldBoxFollowsTheObjectItsParentAndItsMesh) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* go = CreatePrimitive(PrimitiveType::Cube, "Box");
  go->transform->SetParent(parent->transform);
  auto* r = go->GetComponent<MeshRenderer>();
  EXPECT_EQ(r->bounds().center, Vector3::zero);
  go->transform->SetPosition({0, 0, 10});
  EXPECT_EQ(r->bounds().center, Vector3(0, 0, 10));
  parent->transform->SetLocalScale({2, 2, 2});
  // Half of a side of 1 is 0.5, doubled by the parent's scale to 1.
  EXPECT_EQ(r->bounds().extents, Vector3(1, 1, 1)) << "a unit cube under a parent scaled 2";
  // The same object, another mesh; then that mesh edited in place.
  Mesh* mesh = Mesh::Create("Tri");
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->indices = {0, 1, 2};
  mesh->MarkModified();
  go->GetComponent<MeshFilter>()->SetMesh(mesh);
  // Read afresh because scaling the parent also moved the child, whose offset from it is doubled.
  const Vector3 at = go->transform->position();
  // The triangle's box runs from (0, 0, 0) to (1, 1, 0), so its centre (0.5, 0.5, 0) becomes (1,
  // 1, 0) at scale 2.
  EXPECT_EQ(r->bounds().center, at + Vector3(1, 1, 0));
  mesh->vertices[1] = {3, 0, 0};
  mesh->MarkModified();
  // The box is now 3 wide: centre x 1.5, doubled to 3.
  EXPECT_EQ(r->bounds().center, at + Vector3(3, 1, 0));
}

// The straddling cube has its centre outside the frustum, but its right side at x = -3.1 reaches
// in, so a test of the centre alone would wrongly drop it.
TEST_F(RenderVisibility, OnlyRenderersInsideTheFrustumAreSeen) {
  struct Case {
    const char* name;
    Vector3 position;
    int layer;
    bool seen;
  };
  const Case cases[] = {
      {"ahead", {0, 0, 10}, 0, true},
      {"straddling the left edge", {-3.6f, 0, 10}, 0, true},  // the edge is at x ≈ -3.25
      {"behind", {0, 0, -10}, 0, false},
      {"far off to the side", {40, 0, 10}, 0, false},
      {"beyond the far plane", {0, 0, 150}, 0, false},
      {"on a layer the camera skips", {0, 0, 10}, 8, false},
  };
  // Every layer but 8 is drawn, so the last cube, placed straight ahead, can be missed only
  // because of its layer.
  camera->cullingMask = ~(1u << 8);
  std::vector<MeshRenderer*> renderers;
  for (const Case& c : cases) {
    GameObject* go = Cube(c.name, c.position);
    go->layer = c.layer;
    renderers.push_back(go->GetComponent<MeshRenderer>());
  }
  Frame();
  int seen = 0;
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    EXPECT_EQ(renderers[i]->isVisible(), cases[i].seen) << cases[i].name;
    seen += cases[i].seen;
  }
  // The count relies on Cube() attaching a listener; without one the frame does not cull and the
  // count stays 0.
  EXPECT_EQ(RenderSystem::Stats().visibleRenderers, seen);
}

// Callbacks report changes between frames, so each step alters one thing and expects one line, or
// none when nothing changed.
TEST_F(RenderVisibility, CallbacksFollowTheObjectInAndOutOfView) {
  GameObject* cube = Cube("cube", {0, 0, 10});
  EXPECT_EQ(Frame(), Log{"cube visible"});
  EXPECT_EQ(Frame(), Log{}) << "staying in view says nothing";
  cube->transform->SetPosition({0, 0, -10});
  EXPECT_EQ(Frame(), Log{"cube invisible"});
  cube->transform->SetPosition({0, 0, 10});
  EXPECT_EQ(Frame(), Log{"cube visible"});
  // Switching the renderer off takes the object out of view; on again brings it back.
  cube->GetComponent<MeshRenderer>()->SetEnabled(false);
  EXPECT_EQ(Frame(), Log{"cube invisible"});
  cube->GetComponent<MeshRenderer>()->SetEnabled(true);
  EXPECT_EQ(Frame(), Log{"cube visible"});
  // No camera, no view.
  camera->SetEnabled(false);
  EXPECT_EQ(Frame(), Log{"cube invisible"});
}

TEST_F(RenderVisibility, AnObjectIsVisibleWhileAnyOfItsRenderersIs) {
  GameObject* cube = Cube("cube", {0, 0, 10});
  // A second renderer on the same object, drawn somewhere else: a line behind the camera.
  auto* line = cube->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, -20}, {1, 0, -20}});
  EXPECT_EQ(Frame(), Log{"cube visible"});
  cube->transform->SetPosition({0, 0, -10});
  // Both moves happen before the next frame, so the object as a whole never goes unseen and
  // neither callback is due.
  line->SetPositions({{0, 0, 20}, {1, 0, 20}});
  EXPECT_EQ(Frame(), Log{}) << "the line took over";
  line->SetPositions({{0, 0, -20}, {1, 0, -20}});
  EXPECT_EQ(Frame(), Log{"cube invisible"});
}

TEST_F(RenderVisibility, LeavingOneCameraIsNotLeavingEveryCamera) {
  GameObject* cube = Cube("cube", {0, 0, 10});
  GameObject* rear = GameObject::Create("Rear camera");
  // Turned half round at the origin, it looks down -z and sees what is behind the main camera.
  rear->transform->SetEulerAngles({0, 180, 0});
  rear->AddComponent<Camera>();
  EXPECT_EQ(Frame(), Log{"cube visible"});
  cube->transform->SetPosition({0, 0, -10});
  EXPECT_EQ(Frame(), Log{}) << "the rear camera sees it now";
  // The cube is still behind the main camera, so losing the rear one leaves no camera that sees
  // it.
  rear->SetActive(false);
  EXPECT_EQ(Frame(), Log{"cube invisible"});
}

// Without a listener the frame skips culling, and isVisible() must work out its answer from the
// current state instead.
TEST_F(RenderVisibility, WithNoCallbackToServeVisibilityIsAnsweredWhenAsked) {
  GameObject* go = CreatePrimitive(PrimitiveType::Cube, "quiet");  // nobody listens
  go->transform->SetPosition({0, 0, 10});
  auto* r = go->GetComponent<MeshRenderer>();
  Frame();
  EXPECT_TRUE(r->isVisible());
  EXPECT_EQ(RenderSystem::Stats().visibleRenderers, 0) << "the frame itself was not culled";
  go->transform->SetPosition({0, 0, -10});
  // No frame has run since the move, so an answer left over from the last check would be wrong
  // here.
  EXPECT_FALSE(r->isVisible());
  go->transform->SetPosition({0, 0, 10});
  r->SetEnabled(false);
  EXPECT_FALSE(r->isVisible()) << "a renderer switched off is not seen";
  r->SetEnabled(true);
  // A listener arriving later hears about what is already in view.
  GameObject* loud = Cube("loud", {1, 0, 10});
  EXPECT_EQ(Frame(), Log{"loud visible"});
  // One listener makes the frame cull all renderers, so the quiet cube is counted beside the loud
  // one.
  EXPECT_EQ(RenderSystem::Stats().visibleRenderers, 2);
  EXPECT_TRUE(r->isVisible());
  // With the only listener gone, the quiet cube's visible result from the last culled frame must
  // not linger once it moves behind the camera.
  Object::DestroyImmediate(loud);
  go->transform->SetPosition({0, 0, -10});
  Frame();
  EXPECT_FALSE(r->isVisible());
}

// Tears things down from inside the callback.
class Destroyer : public Behaviour {
 public:
  GameObject* victim = nullptr;
  void OnBecameVisible() override {
    // The victim dies in the middle of callback delivery, and the pointer is cleared below so that
    // a second call cannot destroy it again.
    if (victim) Object::DestroyImmediate(victim);
    victim = nullptr;
    gameObject->SetActive(false);
  }
};

TEST_F(RenderVisibility, CallbacksMayDestroyOrSwitchOffObjects) {
  GameObject* a = Cube("a", {0, 0, 10});
  GameObject* b = CreatePrimitive(PrimitiveType::Sphere, "b");
  b->transform->SetPosition({1, 0, 10});
  // b is in view in the same frame as a, so it is destroyed while that frame's visibility changes
  // are being handled.
  a->AddComponent<Destroyer>()->victim = b;
  EXPECT_EQ(Frame(), Log{"a visible"});
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(GameObject::Find("b"), nullptr);
  // Switching a off inside its own callback must not bring a late "a invisible" either.
  EXPECT_EQ(Frame(), Log{}) << "an inactive object hears nothing";
  // The victim is null by now, so this time the Destroyer only switches a off again.
  a->SetActive(true);
  EXPECT_EQ(Frame(), Log{"a visible"}) << "back in view after being switched on";
}

class ThrowsWhenSeen : public Behaviour {
 public:
  void OnBecameVisible() override { throw std::runtime_error("no sprite"); }
};
AEGIS_NAME_CLASS(ThrowsWhenSeen);

TEST_F(RenderVisibility, ThrowingCallbackIsReportedAndSiblingsStillHear) {
  // Qualified because the alias Log above names a vector of strings in this namespace.
  aegis::Log::Capture capture;
  GameObject* a = CreatePrimitive(PrimitiveType::Cube, "a");
  a->transform->SetPosition({0, 0, 10});
  // Added ahead of the logger, so that an exception which cut delivery short would cost the logger
  // its line.
  a->AddComponent<ThrowsWhenSeen>();
  a->AddComponent<VisibilityLog>()->log = &log;
  EXPECT_EQ(Frame(), Log{"a visible"});
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  // The report has to identify the callback, the class, the object and the exception's own text.
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "Exception in OnBecameVisible of ThrowsWhenSeen on 'a': no sprite"));
}

}  // namespace
}  // namespace aegis
