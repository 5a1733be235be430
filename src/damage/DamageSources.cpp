/*
 * Deals contact damage and mass kills, and moves bodies by the pushes that hits carry. Both
 * sources end in DealDamage, which hands the hit's parameters to the struck object's effects. A
 * push joins a stored force that each physics step fades and writes to the body.
 */
#include <climits>

#include "damage/DamagableKiller.h"
#include "damage/DamageCollider.h"
#include "damage/RepulsionDamagableEffect.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

AEGIS_REGISTER_CLASS(aegis::RepulsionDamagableEffect);
AEGIS_REGISTER_CLASS(aegis::RagdollDirectionDamagableEffect);
AEGIS_REGISTER_CLASS(aegis::DamageCollider);
AEGIS_REGISTER_CLASS(aegis::DamagableKiller);

namespace aegis {

void RepulsionDamagableEffect::TakeDamage(int, Team, DamageParameters damageParameters) {
  if (const RepulsionParameter* r = FindRepulsion(damageParameters))
    AddPunchForce(r->Direction * r->Power);
}

void RepulsionDamagableEffect::FixedUpdate() {
  Rigidbody* rb = _rb.get();
  if (!rb) return;
  // Fades before the write, so a fresh push of 10 with a 0.02 s step first moves the body at 9.8.
  _currentPunchForce -=
      _currentPunchForce.normalized() * _currentPunchForce.magnitude() * Time::fixedDeltaTime;
  rb->SetVelocity(_currentPunchForce);
}

Damageable* DamageableOf(Collider* c) {
  if (!c) return nullptr;
  if (Damageable* d = c->GetComponent<Damageable>()) return d;
  if (Rigidbody* rb = c->attachedRigidbody()) return rb->GetComponent<Damageable>();
  return nullptr;
}

void DamageCollider::OnCollisionEnter(const Collision& collision) {
  ThrowDamage(DamageableOf(collision.collider.get()));
}

void DamageCollider::OnTriggerEnter(Collider* other) { ThrowDamage(DamageableOf(other)); }

void DamageCollider::ThrowDamage(Damageable* d) {
  if (!_isEnable || !d) return;
  const Vector3 dir = (d->transform->position() - transform->position()).normalized();
  // The push lives on this stack frame and params only points at it, so effects must take its
  // values during the call.
  const RepulsionParameter push(dir, _force);
  const IDamageParameter* params[] = {&push};
  d->DealDamage(_damageCount, _attachedTeam, params);
}

void DamagableKiller::Kill() {
  // Copied first: a death may change what the entries point at.
  const std::vector<Ref<Damageable>> list = _damagablesToKill;
  // Neitral passes the team check, and 5 - INT_MAX is clamped to 0.
  for (const Ref<Damageable>& r : list)
    if (Damageable* d = r.get()) d->DealDamage(INT_MAX, Team::Neitral);
}

}  // namespace aegis
