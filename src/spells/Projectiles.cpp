/*
 * Runs a projectile from launch to removal. InitBase hands over the stats, FixedUpdate moves it
 * through the virtual MoveTick and checks the range box, and OnTriggerEnter passes valid contacts
 * to OnEnterToTarget. The simple projectile flies along its forward and ends at its first hit;
 * _endShown tells OnDestroy whether the end effect is already dealt with.
 */
#include "platform/core/Instantiate.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "spells/SimpleProjectile.h"
#include "spells/SimpleProjectileWeapon.h"

AEGIS_REGISTER_CLASS(aegis::SimpleProjectile);
AEGIS_REGISTER_CLASS(aegis::SimpleProjectileWeapon);

namespace aegis {

// ---- ProjectileBase ---------------------------------------------------------------------------

float ProjectileBase::CoverDistanceNormal() const {
  const float full = _stat ? _stat->CircularDistance() : 0.f;
  // Written as a negated test so that NaN also gives 1. The share is not capped: 12 covered of 10
  // gives 1.2.
  if (!(full > 0.f)) return 1.f;
  return _coveredDistance / full;
}

void ProjectileBase::InitBase(Damageable::Team team, const StatBase* stat,
                              std::shared_ptr<const SpellDataBase> spell, Transform* target) {
  SpellData = std::move(spell);
  Team = team;
  _stat = stat;
  Target = target;
  // Runs last so that overrides find the stats, team and target already set.
  OnInitBase();
}

void ProjectileBase::RecordStart() {
  // Start and FixedUpdate both call this; the first call wins, otherwise a late Start would shift
  // the centre of the range box.
  if (_startRecorded) return;
  _startRecorded = true;
  _startPos = Position();
}

Vector3 ProjectileBase::Position() const {
  if (Rigidbody* rb = _rb.get()) return rb->position();
  return transform->position();
}

void ProjectileBase::SetPosition(const Vector3& p) {
  if (Rigidbody* rb = _rb.get())
    rb->SetPosition(p);
  else
    transform->SetPosition(p);
}

void ProjectileBase::FixedUpdate() {
  RecordStart();  // shots made during a physics step move before their Start
  if (!_stat || IsEnding()) return;
  _coveredDistance += MoveTick(Time::fixedDeltaTime, _stat->ShotSpeed());
  // MoveTick may itself have ended the projectile.
  if (IsEnding()) return;
  const Vector3 p = Position();
  // The box holds full widths: x = 20 allows 10 to either side, and exactly 10 stays inside.
  const Vector2 box = _stat->Distance();
  if (std::fabs(p.x - _startPos.x) > box.x * 0.5f || std::fabs(p.y - _startPos.y) > 50.f ||
      std::fabs(p.z - _startPos.z) > box.y * 0.5f)
    Object::Destroy(gameObject);
}

void ProjectileBase::OnTriggerEnter(Collider* other) {
  // Removal waits for the end of the frame, so contacts can still arrive after the end was
  // requested.
  if (IsEnding()) return;
  Damageable* d = DamageableOf(other);
  if (!d) return;
  if (Team == Damageable::Team::Neitral || Team != d->CurrentTeam()) OnEnterToTarget(d);
}

// ---- SimpleProjectile -------------------------------------------------------------------------

float SimpleProjectile::MoveTick(float dt, float speed) {
  const float step = dt * speed;
  SetPosition(Position() + transform->forward() * step);
  return step;
}

void SimpleProjectile::OnEnterToTarget(Damageable* d) {
  DealDamage(d);
  PlayHitEffect();
  EndAfterHit();
}

void SimpleProjectile::DealDamage(Damageable* d) {
  if (!_isDamageOrHeal) {
    d->Heal(_damage, Team);
    return;
  }
  // The push points from the projectile to the target; healing returns earlier and carries none.
  const Vector3 dir = (d->transform->position() - Position()).normalized();
  const RepulsionParameter push(dir, Stat() ? Stat()->RagdollVelocity() : 0.f);
  const IDamageParameter* params[] = {&push};
  d->DealDamage(_damage, Team, params);
}

GameObject* SimpleProjectile::PlayHitEffect() {
  GameObject* original = _hitTemplate.get();
  if (!original) return nullptr;
  return Instantiate(original, transform->position(), transform->rotation());
}

void SimpleProjectile::OnDestroy() {
  Scene* scene = gameObject->scene();
  // Objects in the template store are not shots in play, so their removal shows nothing.
  if (!scene || scene->isTemplateStore || _endShown) return;
  PlayHitEffect();
}

}  // namespace aegis
