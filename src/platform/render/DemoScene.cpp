/*
 * Builds two sample scenes in code and defines the two behaviours that move objects in them. One
 * scene is a small arrangement of shapes with a line, a trail and a particle burst; the other
 * fills a field with characters, bullets and effects as a load for the renderer. Both builders set
 * up light, fog and camera first, then create materials, then place shapes through Primitive.
 * Positions come from constants and loop indices, not random numbers, so each build gives the same
 * layout. Once the scene runs, DemoOrbit and DemoBullet compute a new position every frame.
 */
#include "platform/render/DemoScene.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace aegis {

AEGIS_REGISTER_CLASS(DemoOrbit);
AEGIS_REGISTER_CLASS(DemoBullet);

// Takes the placed position as angle 0 of the circle, so the centre lies one radius towards -x and
// the first frame does not jump. A ball at (2.2, 1.4, 4) with radius 2.2 circles (0, 1.4, 4). The
// centre is fixed here, so changing the radius later does not move it.
void DemoOrbit::Start() {
  _center = transform->position() - Vector3(radius, 0.f, 0.f);
  _angle = 0.f;
}

void DemoOrbit::Update() {
  _angle += degreesPerSecond * Time::deltaTime;
  const float a = _angle * Mathf::Deg2Rad;
  // The doubled angle gives two rises and two dips per turn. At 120 degrees per second a turn
  // takes 3 seconds and a bob 1.5, with the first peak at 45 degrees.
  const float bob = bobHeight * std::sin(2.f * a);
  transform->SetPosition(_center + Vector3(std::cos(a) * radius, bob, std::sin(a) * radius));
}

void DemoBullet::Update() {
  Vector3 p = transform->position() + transform->forward() * (speed * Time::deltaTime);
  bool wrapped = false;
  for (int i = 0; i < 3; ++i) {
    const float size = boxMax[i] - boxMin[i];
    // An axis with no extent, or with its limits reversed, is left unbounded.
    if (size <= 0.f) continue;
    // Shifts by the whole box size instead of snapping to the far face, which keeps the overshoot:
    // with limits -10 and 10, x = 10.1 becomes -9.9. One shift per frame is enough while a frame's
    // move is shorter than the box.
    if (p[i] > boxMax[i])
      p[i] -= size, wrapped = true;
    else if (p[i] < boxMin[i])
      p[i] += size, wrapped = true;
  }
  transform->SetPosition(p);
  // The trail joins past positions, so without the clear a wrap would draw a streak right across
  // the box.
  if (wrapped)
    if (auto* trail = GetComponent<TrailRenderer>()) trail->Clear();
}

namespace {

// A soft, sunny palette.
const Color kSky{0.64f, 0.82f, 0.95f};
const Color kGround{0.56f, 0.80f, 0.60f};
const Color kPath{0.93f, 0.86f, 0.70f};
const Color kCoral{1.00f, 0.47f, 0.42f};
const Color kSun{1.00f, 0.80f, 0.28f};
const Color kLavender{0.66f, 0.56f, 0.95f};
const Color kSkyBlue{0.33f, 0.64f, 0.98f};
const Color kCream{0.99f, 0.95f, 0.88f};

// With a parent, position and angles are in the parent's frame; without one they are in world
// space. The scale is local either way. Returns the object so that the caller can add components
// or change its renderer.
GameObject* Primitive(Scene& scene, PrimitiveType type, const std::string& name, Material* m,
                      const Vector3& pos, const Vector3& scale = Vector3::one,
                      const Vector3& euler = Vector3::zero, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent, &scene);
  go->AddComponent<MeshFilter>()->primitive = type;
  go->AddComponent<MeshRenderer>()->SetMaterial(m);
  if (parent) {
    go->transform->SetLocalPosition(pos);
    go->transform->SetLocalEulerAngles(euler);
  } else {
    go->transform->SetPosition(pos);
    go->transform->SetEulerAngles(euler);
  }
  go->transform->SetLocalScale(scale);
  return go;
}

void AddSunAndSettings(Scene& scene, float fogStart, float fogEnd) {
  GameObject* settings = GameObject::Create("Render Settings", nullptr, &scene);
  auto* rs = settings->AddComponent<SceneRenderSettings>();
  rs->ambientLight = Color(0.46f, 0.49f, 0.58f);
  rs->fog = true;
  // The same colour as the camera background, so distant ground fades into the sky without a
  // visible edge.
  rs->fogColor = kSky;
  rs->fogStartDistance = fogStart;
  rs->fogEndDistance = fogEnd;
  rs->shadowDistance = 45.f;
  // Called after the fields are filled in, so that it works with the values above.
  rs->Apply();

  GameObject* sun = GameObject::Create("Sun", nullptr, &scene);
  sun->transform->SetEulerAngles(Vector3(52.f, -35.f, 0.f));
  auto* light = sun->AddComponent<Light>();
  light->color = Color(1.f, 0.96f, 0.88f);
  light->intensity = 0.72f;
  light->shadowStrength = 0.85f;
}

Camera* AddCamera(Scene& scene, const Vector3& pos, const Vector3& euler, float fov) {
  GameObject* go = GameObject::Create("Main Camera", nullptr, &scene);
  // Camera::main() finds the camera by this tag, not by the object's name.
  go->SetTag("MainCamera");
  go->transform->SetPosition(pos);
  go->transform->SetEulerAngles(euler);
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = fov;
  cam->backgroundColor = kSky;
  cam->nearClipPlane = 0.3f;
  // Beyond the fog end of both scenes (42 and 70), so geometry is fully fogged before it reaches
  // the far plane and is cut off.
  cam->farClipPlane = 120.f;
  return cam;
}

}  // namespace

void BuildRenderDemoScene(Scene& scene) {
  AddSunAndSettings(scene, 16.f, 42.f);
  // Looking down 41 degrees from a height of 13, the centre of the view meets the ground about 15
  // units ahead, near z = 4, among the shapes.
  AddCamera(scene, Vector3(0.f, 13.f, -11.f), Vector3(41.f, 0.f, 0.f), 50.f);

  Material* ground = Material::Create("Ground", kGround);
  Material* path = Material::Create("Path", kPath);
  Material* coral = Material::Create("Coral", kCoral);
  Material* sun = Material::Create("Sunny", kSun);
  Material* lavender = Material::Create("Lavender", kLavender);
  Material* blue = Material::Create("Sky Blue", kSkyBlue);
  Material* cream = Material::Create("Cream", kCream);

  GameObject* g = Primitive(scene, PrimitiveType::Plane, "Ground", ground, Vector3(0, 0, 8),
                            Vector3(4.f, 1.f, 6.f));
  // The ground only receives shadows; nothing lies beneath it for its own shadow to fall on.
  g->GetComponent<MeshRenderer>()->castShadows = false;
  // A flat path down the middle: slightly raised so it never fights the ground for depth.
  GameObject* p = Primitive(scene, PrimitiveType::Cube, "Path", path, Vector3(0, 0.01f, 8),
                            Vector3(3.f, 0.02f, 60.f));
  p->GetComponent<MeshRenderer>()->castShadows = false;

  // Heights are chosen so that the shapes rest on y = 0: this cube is 1.5 high and centred at
  // 0.75, the ball is 1.8 across and centred at 0.9.
  Primitive(scene, PrimitiveType::Cube, "Crate", coral, Vector3(-3.2f, 0.75f, 1.5f),
            Vector3(1.5f, 1.5f, 1.5f), Vector3(0, 20, 0));
  Primitive(scene, PrimitiveType::Sphere, "Ball", sun, Vector3(2.8f, 0.9f, 0.5f),
            Vector3(1.8f, 1.8f, 1.8f));
  Primitive(scene, PrimitiveType::Capsule, "Pill", lavender, Vector3(-1.6f, 1.f, 6.f));
  Primitive(scene, PrimitiveType::Cylinder, "Pillar", blue, Vector3(3.2f, 1.5f, 7.f),
            Vector3(1.2f, 1.5f, 1.2f));
  Primitive(scene, PrimitiveType::Cube, "Step", cream, Vector3(-3.5f, 0.3f, 10.f),
            Vector3(2.5f, 0.6f, 2.f), Vector3(0, -15, 0));
  // A zigzag row: x runs -0.9, -0.3, 0.3, 0.9 while z alternates between -1.8 and -1.5, and the
  // colour alternates with it.
  for (int i = 0; i < 4; ++i)
    Primitive(scene, PrimitiveType::Sphere, "Pebble " + std::to_string(i), i % 2 ? coral : blue,
              Vector3(-0.9f + 0.6f * static_cast<float>(i), 0.25f,
                      -1.8f + 0.3f * static_cast<float>(i % 2)),
              Vector3(0.5f, 0.5f, 0.5f));

  // A throw arc, like the trajectory preview draws it.
  GameObject* arc = GameObject::Create("Arc", nullptr, &scene);
  auto* line = arc->AddComponent<LineRenderer>();
  std::vector<Vector3> pts;
  // Inclusive of 24, so 25 points cover t from 0 to 1 with both ends. The term t(1 - t) is zero at
  // the ends and 0.25 in the middle, so the arc starts and ends at y = 0.3 and peaks at 1.9.
  for (int i = 0; i <= 24; ++i) {
    const float t = static_cast<float>(i) / 24.f;
    pts.emplace_back(-2.5f + 5.f * t, 0.3f + 4.f * t * (1.f - t) * 1.6f, 3.f + 1.5f * t);
  }
  line->SetPositions(std::move(pts));
  line->SetWidth(0.2f, 0.1f);
  line->SetColors(Color(1.f, 1.f, 1.f, 1.f), Color(1.f, 0.45f, 0.35f, 0.85f));

  // An orbiting ball with its trail.
  GameObject* orbiter = Primitive(scene, PrimitiveType::Sphere, "Orbiter", cream,
                                  Vector3(2.2f, 1.4f, 4.f), Vector3(0.45f, 0.45f, 0.45f));
  auto* orbit = orbiter->AddComponent<DemoOrbit>();
  // Equal to the ball's starting x, which puts the centre of the orbit on the path at x = 0.
  orbit->radius = 2.2f;
  orbit->degreesPerSecond = 120.f;
  orbit->bobHeight = 0.4f;
  auto* trail = orbiter->AddComponent<TrailRenderer>();
  // At 120 degrees per second, 0.8 seconds of trail covers 96 degrees, about a quarter of the
  // circle.
  trail->time = 0.8f;
  trail->startWidth = 0.4f;
  trail->endWidth = 0.f;
  trail->startColor = Color(1.f, 0.55f, 0.6f, 0.9f);
  trail->endColor = Color(1.f, 0.8f, 0.5f, 0.f);
  trail->minVertexDistance = 0.05f;

  // Confetti bursting up from the ball, falling back under gravity.
  GameObject* fx = GameObject::Create("Burst", nullptr, &scene);
  fx->transform->SetPosition(Vector3(0.3f, 1.f, 8.5f));
  fx->transform->SetEulerAngles(Vector3(-90.f, 0.f, 0.f));  // cone points up
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->main.duration = 1.5f;
  ps->main.startLifetime = FloatRange(1.0f, 1.6f);
  ps->main.startSpeed = FloatRange(4.f, 7.f);
  ps->main.startSize = FloatRange(0.35f, 0.6f);
  ps->main.gravityModifier = 0.8f;
  ps->main.startColor = Color(1.f, 0.9f, 0.6f);
  // No steady emission: the burst below is the only source of particles.
  ps->emission.rateOverTime = 0.f;
  ps->emission.bursts = {ParticleBurst{0.f, 60, 1, 0.f, 1.f}};
  ps->shape.angle = 30.f;
  ps->shape.radius = 0.3f;
  ps->colorOverLifetime.enabled = true;
  // Colour and alpha have separate keys. Alpha stays at 1 until 60% of the lifetime, then falls to
  // 0, passing 0.5 at 80%, so particles fade out instead of vanishing.
  ps->colorOverLifetime.color.SetKeys(
      {{Color(1.f, 1.f, 0.85f), 0.f}, {Color(1.f, 0.5f, 0.45f), 1.f}},
      {{1.f, 0.f}, {1.f, 0.6f}, {0.f, 1.f}});
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1.f;
  ps->sizeOverLifetime.end = 0.4f;
}

void BuildRenderStressScene(Scene& scene) {
  AddSunAndSettings(scene, 30.f, 70.f);
  // Looking down 45 degrees from a height of 22, the view centre lands 22 units ahead at z = 8,
  // the middle of the ground.
  AddCamera(scene, Vector3(0.f, 22.f, -14.f), Vector3(45.f, 0.f, 0.f), 55.f);

  Material* ground = Material::Create("Ground", kGround);
  Material* skin = Material::Create("Skin", Color(1.f, 0.82f, 0.68f));
  Material* shoes = Material::Create("Shoes", Color(0.25f, 0.25f, 0.3f));
  Material* hat = Material::Create("Hat", kSun);
  Material* enemy = Material::Create("Enemy", kCoral);
  Material* civil = Material::Create("Civilian", kSkyBlue);
  Material* bullet = Material::Create("Bullet", Color(1.f, 0.95f, 0.6f), false);

  GameObject* g = Primitive(scene, PrimitiveType::Plane, "Ground", ground, Vector3(0, 0, 8),
                            Vector3(4.f, 1.f, 5.f));
  g->GetComponent<MeshRenderer>()->castShadows = false;

  // 40 characters of 11 parts: body, head, hat, two arms, two hands, two legs, two shoes.
  for (int i = 0; i < 40; ++i) {
    // Eight rows of five, spaced 4 units in x and 3 in z. Character 37 is in row 7, column 2, and
    // stands at (0, 0, 19).
    const int row = i / 5, col = i % 5;
    GameObject* root = GameObject::Create("Character " + std::to_string(i), nullptr, &scene);
    root->transform->SetPosition(
        Vector3(-8.f + 4.f * static_cast<float>(col), 0.f, -2.f + 3.f * static_cast<float>(row)));
    // 37 shares no factor with 360, so all 40 headings differ; character 10 gets 370 % 360 = 10
    // degrees.
    root->transform->SetEulerAngles(Vector3(0.f, static_cast<float>(i * 37 % 360), 0.f));
    Transform* t = root->transform;
    // The first 20 characters, the four front rows, use the enemy colour and the rest the civilian
    // one.
    Material* body = i < 20 ? enemy : civil;
    // Kept in a variable because its renderer gets its own shade next, up to 32% towards white by
    // column. The arms keep the shared material, so its colour must stay unchanged.
    GameObject* torso = Primitive(scene, PrimitiveType::Capsule, "Body", body, Vector3(0, 1.3f, 0),
                                  Vector3(0.7f, 0.45f, 0.5f), Vector3::zero, t);
    // Every character its own shade: one material instance per body, still one batch.
    torso->GetComponent<MeshRenderer>()->material()->color =
        Color::Lerp(body->color, Color::white, static_cast<float>(i % 5) * 0.08f);
    Primitive(scene, PrimitiveType::Sphere, "Head", skin, Vector3(0, 2.1f, 0),
              Vector3(0.5f, 0.5f, 0.5f), Vector3::zero, t);
    Primitive(scene, PrimitiveType::Cylinder, "Hat", hat, Vector3(0, 2.42f, 0),
              Vector3(0.42f, 0.08f, 0.42f), Vector3::zero, t);
    // Mirrors the limbs: `side` flips the x offset and the arm's tilt. Four parts per side plus
    // the three above make 11, or 440 for the whole crowd.
    for (float side : {-1.f, 1.f}) {
      Primitive(scene, PrimitiveType::Capsule, "Arm", body, Vector3(0.45f * side, 1.35f, 0),
                Vector3(0.18f, 0.35f, 0.18f), Vector3(0, 0, 15.f * side), t);
      Primitive(scene, PrimitiveType::Sphere, "Hand", skin, Vector3(0.55f * side, 0.95f, 0),
                Vector3(0.16f, 0.16f, 0.16f), Vector3::zero, t);
      Primitive(scene, PrimitiveType::Capsule, "Leg", shoes, Vector3(0.17f * side, 0.5f, 0),
                Vector3(0.2f, 0.35f, 0.2f), Vector3::zero, t);
      Primitive(scene, PrimitiveType::Cube, "Shoe", shoes, Vector3(0.17f * side, 0.08f, 0.06f),
                Vector3(0.2f, 0.12f, 0.32f), Vector3::zero, t);
    }
  }

  // 200 bullets flying across the field, each with a short trail.
  for (int i = 0; i < 200; ++i) {
    // The products with fmod scatter bullets without a random generator. Bullet 10 starts at x =
    // -9 + 37 mod 18 = -8, y = 1.7 and z = -3 + 53 mod 24 = 2. Starts lie within -9 to 9, 1 to 2
    // and -3 to 21, inside the box set below, so no bullet wraps on its first frame just because
    // of where it was placed.
    const float fi = static_cast<float>(i);
    GameObject* b =
        Primitive(scene, PrimitiveType::Sphere, "Bullet " + std::to_string(i), bullet,
                  Vector3(-9.f + std::fmod(fi * 3.7f, 18.f), 1.f + std::fmod(fi * 0.37f, 1.f),
                          -3.f + std::fmod(fi * 5.3f, 24.f)),
                  Vector3(0.2f, 0.2f, 0.2f), Vector3(0.f, std::fmod(fi * 47.f, 360.f), 0.f));
    // Even-numbered bullets cast shadows, so the scene mixes casters and non-casters of the same
    // mesh and material.
    b->GetComponent<MeshRenderer>()->castShadows = i % 2 == 0;
    auto* mover = b->AddComponent<DemoBullet>();
    // Speeds cycle through 6, 7, 8, 9 and 10, so neighbouring bullets drift apart.
    mover->speed = 6.f + std::fmod(fi, 5.f);
    // Bullets are turned only about the y axis and fly level, so wrapping happens in x and z.
    mover->boxMin = Vector3(-10.f, 0.5f, -4.f);
    mover->boxMax = Vector3(10.f, 2.5f, 22.f);
    auto* trail = b->AddComponent<TrailRenderer>();
    // At these speeds, a quarter of a second leaves a trail 1.5 to 2.5 units long.
    trail->time = 0.25f;
    trail->startWidth = 0.15f;
    trail->endWidth = 0.f;
    trail->startColor = Color(1.f, 0.9f, 0.5f, 0.8f);
    trail->endColor = Color(1.f, 0.6f, 0.3f, 0.f);
  }

  // 4 effects: hit sparks and smoke puffs, looping.
  for (int i = 0; i < 4; ++i) {
    GameObject* fx = GameObject::Create("Effect " + std::to_string(i), nullptr, &scene);
    // Spaced 4 units apart from x = -6 to 6, alternating between z = 4 and z = 7.
    fx->transform->SetPosition(
        Vector3(-6.f + 4.f * static_cast<float>(i), 1.f, 4.f + 3.f * static_cast<float>(i % 2)));
    fx->transform->SetEulerAngles(Vector3(-90.f, 0.f, 0.f));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.duration = 1.f;
    ps->main.startLifetime = FloatRange(0.6f, 1.2f);
    ps->main.startSpeed = FloatRange(2.f, 5.f);
    ps->main.startSize = FloatRange(0.2f, 0.5f);
    ps->main.gravityModifier = 0.5f;
    // Steady emission on top of the burst. With lifetimes averaging 0.9 seconds, the rate alone
    // keeps about 36 particles alive per effect.
    ps->emission.rateOverTime = 40.f;
    ps->emission.bursts = {ParticleBurst{0.f, 20, 1, 0.f, 1.f}};
    ps->colorOverLifetime.enabled = true;
    // Alpha reaches 0 at the end of life, so a particle has already faded out when it is removed.
    ps->colorOverLifetime.color =
        Gradient::Between(Color(1.f, 0.9f, 0.6f, 1.f), Color(1.f, 0.4f, 0.3f, 0.f));
  }
}

}  // namespace aegis
