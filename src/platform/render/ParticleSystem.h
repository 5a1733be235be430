// Particle effects: emitted by rate and bursts, moved by their velocity and gravity, drawn as
// camera-facing soft quads. They simulate in every run, headless included, because game code
// reads and writes live particles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"

namespace aegis {

enum class ParticleSystemSimulationSpace { Local, World };
BOOST_DESCRIBE_ENUM(ParticleSystemSimulationSpace, Local, World)

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
BOOST_DESCRIBE_ENUM(ParticleSystemStopBehavior, StopEmittingAndClear, StopEmitting)

// Directions leave along the shape's +z (cone, hemisphere, box) or outwards (sphere).
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box };
BOOST_DESCRIBE_ENUM(ParticleSystemShapeType, Sphere, Hemisphere, Cone, Box)

struct ParticleMainModule {
  float duration = 5.f;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;  // play each time the object becomes active
  float startDelay = 0.f;
  FloatRange startLifetime = 5.f;
  FloatRange startSpeed = 5.f;
  FloatRange startSize = 1.f;
  FloatRange startRotation = 0.f;  // degrees about the view axis
  Color startColor = Color::white;
  float gravityModifier = 0.f;  // times the world's gravity (9.81 down)
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  float simulationSpeed = 1.f;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
};
BOOST_DESCRIBE_STRUCT(ParticleMainModule, (),
                      (duration, looping, playOnAwake, startDelay, startLifetime, startSpeed,
                       startSize, startRotation, startColor, gravityModifier, simulationSpace,
                       simulationSpeed, useUnscaledTime, maxParticles))

struct ParticleBurst {
  float time = 0.f;  // seconds into the cycle
  int count = 30;
  int cycleCount = 1;           // how often it repeats within a cycle
  float repeatInterval = 0.5f;  // between repeats
  float probability = 1.f;
};
BOOST_DESCRIBE_STRUCT(ParticleBurst, (), (time, count, cycleCount, repeatInterval, probability))

struct ParticleEmissionModule {
  bool enabled = true;
  float rateOverTime = 10.f;  // particles per second
  std::vector<ParticleBurst> bursts;
};
BOOST_DESCRIBE_STRUCT(ParticleEmissionModule, (), (enabled, rateOverTime, bursts))

struct ParticleShapeModule {
  bool enabled = true;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float angle = 25.f;  // cone half angle, degrees
  float radius = 1.f;
  Vector3 boxSize = Vector3::one;
  Vector3 rotation = Vector3::zero;  // Euler degrees of the shape within the object
};
BOOST_DESCRIBE_STRUCT(ParticleShapeModule, (),
                      (enabled, shapeType, angle, radius, boxSize, rotation))

struct ParticleColorOverLifetimeModule {
  bool enabled = false;
  Gradient color;  // multiplies the start colour; evaluated at age / lifetime
};
BOOST_DESCRIBE_STRUCT(ParticleColorOverLifetimeModule, (), (enabled, color))

struct ParticleSizeOverLifetimeModule {
  bool enabled = false;
  float start = 1.f;  // size multiplier at birth, blended linearly to `end` at death
  float end = 0.f;
};
BOOST_DESCRIBE_STRUCT(ParticleSizeOverLifetimeModule, (), (enabled, start, end))

class ParticleSystem;

// A live particle; position and velocity are in the system's simulation space.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float startLifetime = 1.f;
  float remainingLifetime = 0.f;  // dies at 0
  float startSize = 1.f;
  float rotation = 0.f;  // degrees
  Color startColor = Color::white;
  std::uint32_t randomSeed = 0;

  float age() const { return startLifetime - remainingLifetime; }
  Color GetCurrentColor(const ParticleSystem* system) const;
  float GetCurrentSize(const ParticleSystem* system) const;
};

class ParticleSystem : public Renderer {
 public:
  // Share of each effect's maxParticles that may live at once (the quality level sets it).
  inline static float budgetShare = 1.f;
  static int ParticleBudget(int maxParticles);

  ParticleSystem() {
    _kind = Kind::Particles;
    castShadows = false;
    receiveShadows = false;
  }

  ParticleMainModule main;
  ParticleEmissionModule emission;
  ParticleShapeModule shape;
  ParticleColorOverLifetimeModule colorOverLifetime;
  ParticleSizeOverLifetimeModule sizeOverLifetime;
  std::uint32_t randomSeed = 0;  // 0: a fresh seed per system (still deterministic per run)

  // Starts (or resumes) emitting from the beginning of a cycle; systems in the children too.
  void Play(bool withChildren = true);
  // Stops emitting; live particles play out unless told to clear.
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  // Removes every live particle.
  void Clear(bool withChildren = true);
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);
  // Advances by `t` seconds at once (restart first: from a cleared system at time 0).
  void Simulate(float t, bool withChildren = true, bool restart = true);

  // Playing: started and not stopped, until a non-looping system's last particle died.
  bool isPlaying() const { return _state == State::Playing; }
  bool isEmitting() const;
  bool isPaused() const { return _state == State::Paused; }
  bool isStopped() const { return _state == State::Stopped && _particles.empty(); }
  bool IsAlive() const { return isPlaying() || !_particles.empty(); }
  int particleCount() const { return static_cast<int>(_particles.size()); }
  float time() const { return _time; }  // seconds into the current cycle

  // Copies up to `size` live particles into `out`; returns how many.
  int GetParticles(Particle* out, int size) const;
  int GetParticles(std::vector<Particle>& out) const;
  // Replaces the live particles with the first `size` of `in` (those with life left).
  void SetParticles(const Particle* in, int size);
  void SetParticles(const std::vector<Particle>& in, int size = -1);
  const std::vector<Particle>& particles() const { return _particles; }

  Bounds bounds() const override { return _bounds; }
  Material* _DefaultMaterial() const override { return Material::DefaultParticle(); }

  BOOST_DESCRIBE_CLASS(ParticleSystem, (Renderer),
                       (main, emission, shape, colorOverLifetime, sizeOverLifetime, randomSeed), (),
                       ())

  // ---- engine ----
  void _Step(float dt);  // dt already scaled (game or real time as configured)
  void _OnLiveChanged(bool live) override;
  // Moves on whenever the live particles change (each change rebuilds the bounds).
  std::uint32_t _drawVersion = 0;

 private:
  enum class State { Stopped, Playing, Paused };
  void EmitOne();
  void UpdateBounds();
  float Random01();
  template <class F>
  void ForEachInTree(bool withChildren, F&& f);

  State _state = State::Stopped;
  bool _emitting = false;
  float _time = 0.f;              // into the cycle
  float _delayLeft = 0.f;         // start delay still to wait
  float _emitCarry = 0.f;         // fractional particles owed by the rate
  std::vector<int> _burstCycles;  // repeats of each burst already fired this cycle
  std::uint32_t _rng = 0;
  std::vector<Particle> _particles;
  Bounds _bounds;
};

}  // namespace aegis
