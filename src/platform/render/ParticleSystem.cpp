/*
 * Runs particle effects on the CPU: a system is started, stepped by time, and read by the renderer
 * as a plain list of particles. Play, Stop, Pause, Clear and Simulate walk the object's tree and
 * set state, while _Step does the work: it ages and moves the live particles, then emits new ones
 * by rate and bursts through EmitOne. Changes to the list end in UpdateBounds or raise
 * _drawVersion, by which a cached drawing knows it is out of date. Randomness comes from the
 * system's own generator, so the order of the draws is part of the result.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/RenderInternal.h"

namespace aegis {

AEGIS_REGISTER_CLASS(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
}

Color Particle::GetCurrentColor(const ParticleSystem* system) const {
  Color c = startColor;
  if (system && system->colorOverLifetime.enabled) {
    // A lifetime of zero reads as the end of the gradient, which also avoids dividing by it.
    const float t = startLifetime > 0.f ? age() / startLifetime : 1.f;
    c *= system->colorOverLifetime.color.Evaluate(t);
  }
  return c;
}

float Particle::GetCurrentSize(const ParticleSystem* system) const {
  float s = startSize;
  if (system && system->sizeOverLifetime.enabled) {
    const float t = startLifetime > 0.f ? Mathf::Clamp01(age() / startLifetime) : 1.f;
    s *= Mathf::Lerp(system->sizeOverLifetime.start, system->sizeOverLifetime.end, t);
  }
  return s;
}

template <class F>
void ParticleSystem::ForEachInTree(bool withChildren, F&& f) {
  if (!withChildren) {
    f(this);
    return;
  }
  // Children first found, this one included (it comes first: depth first from the object).
  for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>()) f(p);
  if (!gameObject->activeInHierarchy()) f(this);  // inactive: the search above skipped it
}

float ParticleSystem::Random01() {
  // Zero marks a generator not yet seeded; xorshift could not leave that state by itself.
  if (_rng == 0) _rng = randomSeed ? randomSeed : render_detail::NextParticleSeed();
  // xorshift32: cheap, and private to the system so effects never shift gameplay randomness.
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
  // never reaches 1.
  return static_cast<float>(_rng >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Play(bool withChildren) {
  ForEachInTree(withChildren, [](ParticleSystem* p) {
    // Resuming keeps the cycle time, the remaining delay, the carry and the burst counts; a start
    // from Stopped resets them below but leaves live particles alone.
    if (p->_state == State::Paused) {
      p->_state = State::Playing;
      return;
    }
    if (p->_state == State::Playing) return;
    p->_state = State::Playing;
    p->_emitting = true;
    p->_time = 0.f;
    p->_delayLeft = p->main.startDelay;
    p->_emitCarry = 0.f;
    p->_burstCycles.assign(p->emission.bursts.size(), 0);
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForEachInTree(withChildren, [behavior](ParticleSystem* p) {
    // _Step returns early for Paused but not for Stopped, so particles left here go on moving and
    // dying.
    p->_state = State::Stopped;
    p->_emitting = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->_particles.clear();
    p->UpdateBounds();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEachInTree(withChildren, [](ParticleSystem* p) {
    if (p->_state == State::Playing) p->_state = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachInTree(withChildren, [](ParticleSystem* p) {
    p->_particles.clear();
    p->UpdateBounds();
  });
}

bool ParticleSystem::isEmitting() const { return _state == State::Playing && _emitting; }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
  UpdateBounds();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForEachInTree(withChildren, [t, restart](ParticleSystem* p) {
    // Stopped makes the Play below take its full restart instead of a resume. The version is
    // raised by hand because with t at 0 no step runs to do it.
    if (restart) {
      p->_particles.clear();
      p->_state = State::Stopped;
      ++p->_drawVersion;
    }
    p->Play(false);
    constexpr float kStep = 1.f / 30.f;
    // Long spans are cut into short steps: 0.05 s runs as 0.0333 and then 0.0167.
    for (float left = t; left > 0.f; left -= kStep) p->_Step(std::min(kStep, left));
    if (p->_state == State::Playing) p->_state = State::Paused;
  });
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
  const int n = std::min(size, particleCount());
  if (n <= 0 || !out) return 0;
  std::copy_n(_particles.begin(), n, out);
  return n;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  // An empty vector is sized to hold all particles. One with elements keeps its size, which is
  // then the limit, and entries past the returned count stay as they were.
  if (out.empty()) out.resize(_particles.size());
  return GetParticles(out.data(), static_cast<int>(out.size()));
}

void ParticleSystem::SetParticles(const Particle* in, int size) {
  _particles.clear();
  for (int i = 0; i < size && in; ++i)
    if (in[i].remainingLifetime > 0.f) _particles.push_back(in[i]);
  UpdateBounds();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
  const int n =
      size < 0 ? static_cast<int>(in.size()) : std::min(size, static_cast<int>(in.size()));
  SetParticles(in.data(), n);
}

int ParticleSystem::ParticleBudget(int maxParticles) {
  // With a share of 0.25, 1000 gives 250, and 1 gives 0.75, cut to 0 and then raised to 1.
  if (maxParticles <= 0) return 0;
  // Never less than one: an effect still shows at the lowest quality.
  return std::max(1, static_cast<int>(static_cast<float>(maxParticles) * budgetShare + 0.5f));
}

void ParticleSystem::EmitOne() {
  // At the budget the particle is dropped, not owed for later, and no random numbers are drawn for
  // it.
  if (particleCount() >= ParticleBudget(main.maxParticles)) return;
  Vector3 pos = Vector3::zero, dir = Vector3::forward;
  if (shape.enabled) {
    const float u = Random01(), v = Random01(), w = Random01();
    const float phi = v * 2.f * Mathf::PI;
    switch (shape.shapeType) {
      case ParticleSystemShapeType::Cone: {
        const float cosMax = std::cos(Mathf::Clamp(shape.angle, 0.f, 90.f) * Mathf::Deg2Rad);
        // Picking the cosine evenly, not the angle, spreads directions evenly over the cap. At 60
        // degrees cosMax is 0.5, so u = 0.5 gives cosT = 0.75.
        const float cosT = 1.f - u * (1.f - cosMax), sinT = std::sqrt(1.f - cosT * cosT);
        dir = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        // The square root keeps the disc evenly filled: a quarter of its area lies within half the
        // radius, and w = 0.25 gives just that half.
        const float r = shape.radius * std::sqrt(w);
        const float a = Random01() * 2.f * Mathf::PI;
        pos = {r * std::cos(a), r * std::sin(a), 0.f};
        break;
      }
      case ParticleSystemShapeType::Sphere:
      case ParticleSystemShapeType::Hemisphere: {
        // Even steps in z cover equal areas of a sphere. The max guards the root against a tiny
        // negative from rounding.
        const float z = 1.f - 2.f * u, s = std::sqrt(std::max(0.f, 1.f - z * z));
        dir = {s * std::cos(phi), s * std::sin(phi), z};
        if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::abs(dir.z);
        // The cube root fills the volume evenly: w = 0.125 lands at half the radius.
        pos = dir * (shape.radius * std::cbrt(w));
        break;
      }
      case ParticleSystemShapeType::Box:
        pos = Vector3((u - 0.5f) * shape.boxSize.x, (v - 0.5f) * shape.boxSize.y,
                      (w - 0.5f) * shape.boxSize.z);
        break;
    }
    if (!(shape.rotation == Vector3::zero)) {
      const Quaternion q = Quaternion::Euler(shape.rotation);
      pos = q * pos;
      dir = q * dir;
    }
  }
  Particle p;
  // The small floor keeps age divided by lifetime defined and lets the particle start alive.
  p.startLifetime = std::max(1e-4f, main.startLifetime.Lerp(Random01()));
  p.remainingLifetime = p.startLifetime;
  p.startSize = main.startSize.Lerp(Random01());
  p.rotation = main.startRotation.Lerp(Random01());
  p.startColor = main.startColor;
  p.randomSeed = static_cast<std::uint32_t>(Random01() * 16777216.f);
  const Vector3 vel = dir * main.startSpeed.Lerp(Random01());
  // World particles take the transform once, here, and do not follow the object afterwards; local
  // ones are transformed when bounds and quads are made.
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
    p.position = transform->TransformPoint(pos);
    p.velocity = transform->TransformDirection(vel);
  } else {
    p.position = pos;
    p.velocity = vel;
  }
  _particles.push_back(p);
}

void ParticleSystem::_Step(float dt) {
  if (_state == State::Paused || dt <= 0.f) return;
  dt *= main.simulationSpeed;

  // Age and move what is alive; order is kept so reads between frames stay stable.
  Vector3 g = Vector3::down * (kGravity * main.gravityModifier * dt);
  // Gravity points down in the world, so for local velocities it has to be turned into the
  // object's frame first.
  if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
    g = transform->InverseTransformDirection(g);
  // Survivors are packed to the front in place; w never passes i, so nothing unread is
  // overwritten.
  std::size_t w = 0;
  for (std::size_t i = 0; i < _particles.size(); ++i) {
    Particle& p = _particles[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.f) continue;
    p.velocity += g;
    p.position += p.velocity * dt;
    _particles[w++] = p;
  }
  _particles.resize(w);

  if (_state == State::Playing && _emitting) {
    // Emission follows the move, so new particles are not aged until the next step. A step that
    // outlasts the start delay emits for the rest: 0.1 s with 0.04 s of delay leaves 0.06 s.
    float t = dt;
    if (_delayLeft > 0.f) {
      const float wait = std::min(_delayLeft, t);
      _delayLeft -= wait;
      t -= wait;
    }
    // The floor also makes the loop below end: with a looping cycle of zero length, t would never
    // be used up.
    const float duration = std::max(1e-3f, main.duration);
    // The burst list may have been resized since Play; the counts must match it before they are
    // indexed.
    if (_burstCycles.size() != emission.bursts.size())
      _burstCycles.assign(emission.bursts.size(), 0);
    while (t > 0.f && _emitting) {
      // Either the rest of the step fits in this cycle, or the cycle ends within it.
      const bool cycleEnds = _time + t >= duration;
      // With a duration of 5, _time at 4.9 and 0.25 s to go, this pass covers 0.1 s and the next
      // cycle gets the other 0.15 s.
      const float end = cycleEnds ? duration : _time + t;
      const float span = cycleEnds ? std::max(0.f, duration - _time) : t;
      if (emission.enabled) {
        // At 10 per second a span of 0.25 s owes 2.5 particles: two come now and 0.5 waits.
        _emitCarry += emission.rateOverTime * span;
        const int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) EmitOne();
        for (std::size_t b = 0; b < emission.bursts.size(); ++b) {
          const ParticleBurst& burst = emission.bursts[b];
          int& fired = _burstCycles[b];
          while (fired < std::max(1, burst.cycleCount)) {
            // With time 0, interval 0.5 and three cycles, the burst is due at 0, 0.5 and 1. A
            // repeat due exactly at the end of the span fires in it.
            const float at = burst.time + static_cast<float>(fired) * burst.repeatInterval;
            if (at > end) break;
            // Counted before the chance is drawn, so a failed draw uses up this repeat instead of
            // being tried again next step.
            ++fired;
            if (burst.probability >= 1.f || Random01() < burst.probability)
              for (int i = 0; i < burst.count; ++i) EmitOne();
          }
        }
      }
      t = cycleEnds ? t - span : 0.f;
      _time = end;
      if (cycleEnds) {
        if (main.looping) {
          _time = 0.f;
          std::fill(_burstCycles.begin(), _burstCycles.end(), 0);
        } else {
          _emitting = false;
        }
      }
    }
  }
  // A system that does not loop stays Playing until its last particle is gone.
  if (_state == State::Playing && !_emitting && _particles.empty()) _state = State::Stopped;
  UpdateBounds();
}

void ParticleSystem::UpdateBounds() {
  ++_drawVersion;
  if (_particles.empty()) {
    _bounds = Bounds(transform->position(), Vector3::zero);
    return;
  }
  const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
  const Matrix4x4& m = transform->localToWorldMatrix();
  float biggest = 0.f;
  Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
  for (const Particle& p : _particles) {
    const Vector3 wp = local ? m.MultiplyPoint3x4(p.position) : p.position;
    lo = Vector3::Min(lo, wp);
    hi = Vector3::Max(hi, wp);
    biggest = std::max(biggest, p.startSize);
  }
  _bounds.SetMinMax(lo, hi);
  // The box so far holds centres only; it is widened for the largest quad, with a size multiplier
  // below 1 counted as 1.
  _bounds.Expand(biggest *
                 (sizeOverLifetime.enabled
                      ? std::max(1.f, std::max(sizeOverLifetime.start, sizeOverLifetime.end))
                      : 1.f));
}

void ParticleSystem::_OnLiveChanged(bool live) {
  Renderer::_OnLiveChanged(live);
  auto& list = render_detail::GetWorld().particles;
  if (live) {
    render_detail::AddUnique(list, this);
    if (main.playOnAwake) Play(false);
  } else {
    render_detail::RemoveOrdered(list, this);
    // Going out of use drops all particles, so coming back starts empty and, with playOnAwake, at
    // the beginning of a cycle.
    _state = State::Stopped;
    _emitting = false;
    _particles.clear();
  }
}

}  // namespace aegis
