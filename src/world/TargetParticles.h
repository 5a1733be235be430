// Draws the live particles of an effect into a target as their life runs out.
#pragma once

#include <vector>

#include "platform/render/ParticleSystem.h"

namespace aegis {

class TargetParticles : public Behaviour {
 public:
  Ref<ParticleSystem> _effect;
  float _delay = 0.1f;  // seconds of a particle's life before it starts gliding
  Ref<Transform> _target;
  int _count = 0;

  void SetTarget(Transform* target) { _target = target; }

  void Awake() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(TargetParticles, (Behaviour), (_effect, _delay, _target, SetTarget), (), ())

  static constexpr int kMaxParticles = 1000;

 private:
  static std::vector<Particle>& Particles();
};

}  // namespace aegis
