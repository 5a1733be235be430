// Turns the pushes of hits into the body's velocity, which fades by the physics step's share
// each step (a push of 10 loses 2 % per 0.02 s step). Pushes add up. The body's velocity is
// written every step, so nothing else should drive it.
#pragma once

#include "damage/Damageable.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class RepulsionDamagableEffect : public DamagablesEffect {
 public:
  Vector3 _currentPunchForce;

  void TakeDamage(int count, Team team, DamageParameters damageParameters) override;
  virtual void AddPunchForce(const Vector3& power) { _currentPunchForce += power; }

  void Awake() override { _rb = GetComponent<Rigidbody>(); }
  void FixedUpdate() override;

  BOOST_DESCRIBE_CLASS(RepulsionDamagableEffect, (DamagablesEffect), (), (), ())

 private:
  Ref<Rigidbody> _rb;
};

// Keeps the last push of a hit for a ragdoll to use.
class RagdollDirectionDamagableEffect : public DamagablesEffect {
 public:
  Vector3 RagdollPower() const { return _ragdollPower; }
  void TakeDamage(int, Team, DamageParameters damageParameters) override {
    if (const RepulsionParameter* r = FindRepulsion(damageParameters))
      _ragdollPower = r->Direction * r->Power;
  }
  BOOST_DESCRIBE_CLASS(RagdollDirectionDamagableEffect, (DamagablesEffect), (), (), ())

 private:
  Vector3 _ragdollPower;
};

}  // namespace aegis
