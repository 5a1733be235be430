// Particle systems stepped by the frame loop without any renderer set up (headless games read
// and write live particles).
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace aegis {
namespace {

// Tests call Make, set further fields while the object is inactive, then Wake it and step the
// world. Unless a test overrides this, emission ends after 1 s while a particle lives 2 s, so
// counts taken within the first 2 s are not lowered by deaths.
class RenderParticles : public ::testing::Test {
 protected:
  testing::TestWorld world;

  // A system that emits only what a test asks for, straight up at a fixed speed.
  ParticleSystem* Make(bool playOnAwake = true) {
    GameObject* go = GameObject::Create("Effect");
    go->SetActive(false);  // fields first, then wake: playOnAwake reads them
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = playOnAwake;
    ps->main.looping = false;
    ps->main.duration = 1.f;
    ps->main.startLifetime = 2.f;
    ps->main.startSpeed = 3.f;
    ps->emission.rateOverTime = 0.f;
    ps->shape.enabled = false;  // everything leaves along +z from the origin
    return ps;
  }
  void Wake(ParticleSystem* ps) { ps->gameObject->SetActive(true); }
};

TEST_F(RenderParticles, BurstsAndRateEmitOnSchedule) {
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    float seconds;
    int expected;
  };
  // Particles outlive the longest case, so the expected count is the number emitted. Three repeats
  // of 5 at 0, 0.25 and 0.5 s make 15, and 20 per second gives 10 after 0.5 s. The 1.5 s case gets
  // 20 and not 30, because emission ends with the 1 s duration.
  const Case cases[] = {
      {"one burst at the start", 0.f, {{0.f, 25, 1, 0.f, 1.f}}, 0.1f, 25},
      {"a later burst waits", 0.f, {{0.5f, 10, 1, 0.f, 1.f}}, 0.4f, 0},
      {"a later burst fires", 0.f, {{0.5f, 10, 1, 0.f, 1.f}}, 0.6f, 10},
      {"repeats within the cycle", 0.f, {{0.f, 5, 3, 0.25f, 1.f}}, 0.9f, 15},
      {"rate over time", 20.f, {}, 0.5f, 10},
      {"emission stops after a non-looping cycle", 20.f, {}, 1.5f, 20},
  };
  for (const Case& c : cases) {
    world.frameTime = 0.05f;
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = c.rate;
    ps->emission.bursts = c.bursts;
    Wake(ps);
    world.StepSeconds(c.seconds);
    // One particle of slack, since rounding in the 0.05 s steps can put an emission just before or
    // after the last one.
    EXPECT_NEAR(ps->particleCount(), c.expected, 1) << c.name;
    Object::DestroyImmediate(ps->gameObject);
  }
}

TEST_F(RenderParticles, ParticlesMoveAgeAndDie) {
  ParticleSystem* ps = Make();
  ps->main.gravityModifier = 1.f;
  ps->emission.bursts = {{0.f, 1, 1, 0.f, 1.f}};
  Wake(ps);
  world.Step();
  ASSERT_EQ(ps->particleCount(), 1);
  // A copy, because later steps change the live particle. Comparing against it leaves out whatever
  // the first step already did to age, speed and position.
  const Particle born = ps->particles()[0];
  world.StepSeconds(1.f);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle p = ps->particles()[0];
  const float t = p.age() - born.age();
  EXPECT_NEAR(t, 1.f, 1e-3f);
  EXPECT_NEAR(p.velocity.y, born.velocity.y - 9.81f * t, 1e-3f) << "gravity pulls it down";
  EXPECT_NEAR(p.position.z - born.position.z, 3.f * t, 1e-3f) << "moves at its start speed";
  // The 1 s emission cycle has run out by now; the particle's 2 s lifetime is what keeps the
  // system playing.
  EXPECT_TRUE(ps->isPlaying()) << "a particle is still alive";
  world.StepSeconds(1.1f);
  EXPECT_EQ(ps->particleCount(), 0) << "lifetime is 2 s";
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(RenderParticles, ColourAndSizeFollowTheirLifetimeCurves) {
  ParticleSystem* ps = Make();
  ps->main.startColor = Color(1.f, 1.f, 1.f, 1.f);
  ps->main.startSize = 2.f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color.SetKeys({{Color::red, 0.f}, {Color::blue, 1.f}},
                                      {{1.f, 0.f}, {0.f, 1.f}});
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1.f;
  ps->sizeOverLifetime.end = 0.f;
  ps->emission.bursts = {{0.f, 1, 1, 0.f, 1.f}};
  Wake(ps);
  // The count is tested first so that particles()[0] is not read from an empty list. An age of 1 s
  // is half the lifetime; the tolerance of 0.02 below lets the last step overshoot by up to 0.04
  // s.
  world.StepUntil([&] { return ps->particleCount() == 1 && ps->particles()[0].age() >= 1.f; });
  const Particle& p = ps->particles()[0];
  const float f = p.age() / p.startLifetime;  // about half way
  ASSERT_NEAR(f, 0.5f, 0.02f);
  const Color c = p.GetCurrentColor(ps);
  // At f = 0.5 red, blue and alpha are each 0.5, and the size is 2 * 0.5 = 1. The curves scale the
  // start values, so the white start colour leaves the gradient's own colour to compare with.
  EXPECT_NEAR(c.r, 1.f - f, 1e-4f);
  EXPECT_NEAR(c.b, f, 1e-4f);
  EXPECT_NEAR(c.a, 1.f - f, 1e-4f);
  EXPECT_NEAR(p.GetCurrentSize(ps), 2.f * (1.f - f), 1e-4f);
}

TEST_F(RenderParticles, StopPlayClearAndPlayOnAwake) {
  ParticleSystem* idle = Make(false);
  idle->emission.rateOverTime = 50.f;
  Wake(idle);
  world.Step(5);
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_EQ(idle->particleCount(), 0) << "without playOnAwake it waits for Play";

  idle->main.looping = true;
  idle->Play();
  EXPECT_TRUE(idle->isPlaying());
  world.StepSeconds(0.5f);
  const int alive = idle->particleCount();
  EXPECT_GT(alive, 15);
  idle->Stop();
  // An explicit Stop ends isPlaying at once, even with particles alive, unlike a cycle that runs
  // out by itself.
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_FALSE(idle->isEmitting());
  world.Step();
  // The oldest particle is about 0.5 s into its 2 s, so in this step none dies, and none may be
  // added.
  EXPECT_EQ(idle->particleCount(), alive) << "stopping lets live particles play out";
  idle->Clear();
  EXPECT_EQ(idle->particleCount(), 0);
  idle->Play();
  world.StepSeconds(0.2f);
  idle->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(idle->particleCount(), 0);
  EXPECT_TRUE(idle->isStopped());
}

TEST_F(RenderParticles, PlayReachesChildSystems) {
  ParticleSystem* parent = Make(false);
  ParticleSystem* child = Make(false);
  child->transform->SetParent(parent->transform);
  Wake(parent);
  // Make switched each object off by itself, so both are woken. Neither plays yet, which leaves
  // the parent's Play as the one thing that can start the child.
  Wake(child);
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(false);
  EXPECT_TRUE(child->isPlaying()) << "withChildren false leaves the children alone";
}

TEST_F(RenderParticles, SimulationSpaceDecidesWhetherParticlesFollowTheEmitter) {
  for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
    ParticleSystem* ps = Make();
    ps->main.simulationSpace = space;
    ps->main.startSpeed = 0.f;
    ps->emission.bursts = {{0.f, 1, 1, 0.f, 1.f}};
    Wake(ps);
    world.Step();
    ps->transform->SetPosition({5, 0, 0});
    world.Step();
    const Vector3 p = ps->particles()[0].position;
    // Local particles keep their place relative to the emitter; world ones stay put.
    EXPECT_TRUE(p == Vector3::zero) << p;
    // The particle's position is zero in both spaces, so it cannot tell them apart. The bounds are
    // in world coordinates and can: their centre follows the emitter to x = 5 for Local and stays
    // at 0 for World.
    EXPECT_NEAR(ps->bounds().center.x, space == ParticleSystemSimulationSpace::Local ? 5.f : 0.f,
                1e-4f);
    Object::DestroyImmediate(ps->gameObject);
  }
}

TEST_F(RenderParticles, LiveParticlesCanBeReadAndWritten) {
  ParticleSystem* ps = Make();
  ps->main.startSpeed = 0.f;
  ps->emission.bursts = {{0.f, 3, 1, 0.f, 1.f}};
  Wake(ps);
  world.Step();
  Particle buffer[8];
  ASSERT_EQ(ps->GetParticles(buffer, 8), 3);
  EXPECT_EQ(ps->GetParticles(buffer, 2), 2) << "never more than the buffer holds";
  ps->GetParticles(buffer, 8);
  buffer[0].position = {1, 2, 3};
  buffer[1].remainingLifetime = 0.f;  // written back dead: dropped
  // Of the three entries one is dead, so two remain, and the one moved to (1, 2, 3) stays first.
  // With a start speed of 0 the next step leaves it there.
  ps->SetParticles(buffer, 3);
  ASSERT_EQ(ps->particleCount(), 2);
  EXPECT_TRUE(ps->particles()[0].position == Vector3(1, 2, 3));
  world.Step();
  EXPECT_TRUE(ps->particles()[0].position == Vector3(1, 2, 3)) << "and it simulates on from there";
}

TEST_F(RenderParticles, TheSameSeedGivesTheSameParticles) {
  auto run = [&](std::uint32_t seed) {
    ParticleSystem* ps = Make();
    // Set before Wake, so the seed is in place when the burst at time 0 is emitted. The shape and
    // the speed range below supply the randomness; without them the particles of seeds 7 and 8
    // would move alike.
    ps->randomSeed = seed;
    ps->shape.enabled = true;
    ps->main.startSpeed = FloatRange(1.f, 5.f);
    ps->emission.bursts = {{0.f, 20, 1, 0.f, 1.f}};
    Wake(ps);
    world.Step(3);
    std::vector<Particle> out(20);
    ps->GetParticles(out);
    Object::DestroyImmediate(ps->gameObject);
    return out;
  };
  const auto a = run(7), b = run(7), c = run(8);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].position == b[i].position) << i;
  EXPECT_FALSE(a[0].position == c[0].position);
}

}  // namespace
}  // namespace aegis
