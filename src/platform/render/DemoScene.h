// Scenes built in code for checking the renderer by eye and for measuring it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace aegis {

class Scene;

// Lit, fogged ground with shadow-casting primitives, a line, a trail behind an orbiting ball
// and a looping particle burst, seen from above at a portrait-friendly angle.
void BuildRenderDemoScene(Scene& scene);

// The load of a standard level: 40 characters of 11 primitives each, 200 bullets in flight
// with trails, and 4 particle effects, under a shadowing sun.
void BuildRenderStressScene(Scene& scene);

// Circles its start point in the horizontal plane (demo props).
class DemoOrbit : public Behaviour {
 public:
  float radius = 2.f;
  float degreesPerSecond = 90.f;
  float bobHeight = 0.f;  // up and down by this much, twice per turn

  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(DemoOrbit, (Behaviour), (radius, degreesPerSecond, bobHeight), (), ())

 private:
  Vector3 _center;
  float _angle = 0.f;
};

// Flies straight along its forward axis and wraps around inside a box (stress bullets).
class DemoBullet : public Behaviour {
 public:
  float speed = 8.f;
  Vector3 boxMin{-10.f, 0.5f, -10.f};
  Vector3 boxMax{10.f, 2.f, 10.f};

  void Update() override;

  BOOST_DESCRIBE_CLASS(DemoBullet, (Behaviour), (speed, boxMin, boxMax), (), ())
};

}  // namespace aegis
