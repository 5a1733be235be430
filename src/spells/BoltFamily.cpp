/*
 * Turns a bolt from enemy to enemy, and scales a pulse that stays in place. The weapon loads the
 * bolt's ricochet count as the shot is emitted; trigger contacts then drive OnEnterToTarget, where
 * DealDamage records the victim before the search for the next one skips it. The pulse is run by
 * MoveTick, which sets its size from the covered distance and ends it.
 */
#include "spells/BoltFamily.h"

#include <algorithm>

#include "util/TransformExtensions.h"

AEGIS_REGISTER_CLASS(aegis::LightingProjectile);
AEGIS_REGISTER_CLASS(aegis::LightingWeapon);
AEGIS_REGISTER_CLASS(aegis::CirculImpulsProjectile);
AEGIS_REGISTER_CLASS(aegis::CirculImpulsWeapon);

namespace aegis {

bool LightingProjectile::HasHit(const Damageable* d) const {
  return std::any_of(_collidedEnemys.begin(), _collidedEnemys.end(),
                     [d](const Ref<Damageable>& r) { return r.get() == d; });
}

void LightingProjectile::DealDamage(Damageable* d) {
  SimpleProjectile::DealDamage(d);
  _collidedEnemys.emplace_back(d);
}

void LightingProjectile::OnEnterToTarget(Damageable* d) {
  // With a count of 2 the bolt can hit three enemies: two turns bring the count to 0, and the
  // third hit ends it.
  if (HasHit(d)) return;
  DealDamage(d);
  PlayHitEffect();
  // Removed at the end of the frame; the turn below still happens, and IsEnding keeps the
  // bolt from hitting anything else meanwhile.
  if (_currentRicochetCount <= 0) EndAfterHit();
  auto* data = dynamic_cast<const LightingData*>(SpellData.get());
  const float reach = data ? data->MAXDistanceToRicochet() : 0.f;
  const Vector3 at = Position();
  const DamageableList enemies = Damageable::GetAllEnemysOfTeam(Team);
  Damageable* next = TransformExtensions::FindClosed(
      enemies, at, [this](const Damageable* e) { return !e->IsAlive() || HasHit(e); }, reach);
  if (!next) return;
  const Vector3 to = next->transform->position();
  const Vector3 dir = Vector3{to.x - at.x, 0.f, to.z - at.z}.normalized();
  // An enemy straight above or below gives no ground direction; the bolt keeps its heading and
  // spends no ricochet.
  if (dir == Vector3::zero) return;
  _dir = dir;
  _pos = at;
  transform->SetForward(dir);
  --_currentRicochetCount;
}

void LightingWeapon::OnEmitBullet(SimpleProjectile* p) {
  SimpleProjectileWeapon::OnEmitBullet(p);
  const LightingStat* s = Stat();
  if (auto* bolt = dynamic_cast<LightingProjectile*>(p); bolt && s)
    bolt->_currentRicochetCount = s->RicochetCount();
}

void CirculImpulsProjectile::OnInitBase() {
  // Shot applies ScaleMultiplay before InitBase, so the saved size includes it.
  _normalScale = transform->localScale();
  transform->SetLocalScale(Vector3::zero);
}

float CirculImpulsProjectile::MoveTick(float dt, float speed) {
  auto* data = dynamic_cast<const CirculImpulsData*>(SpellData.get());
  const float k = data ? data->SizeMultiplyOverLifetime().Evaluate(CoverDistanceNormal()) : 1.f;
  transform->SetLocalScale(_normalScale * k);
  if (Rigidbody* rb = Rb()) rb->SetVelocity(Vector3::zero);
  const float step = dt * speed;
  // Its life is the run over CircularDistance (at once when that is 0 or less).
  const float full = Stat() ? Stat()->CircularDistance() : 0.f;
  // Plain Destroy leaves _endShown false, so OnDestroy still shows the effect. Distance 10 at
  // speed 5 and dt 0.02 covers 0.1 per tick, about 100 ticks.
  if (!(full > 0.f) || CoveredDistance() + step >= full) Object::Destroy(gameObject);
  return step;
}

void CirculImpulsProjectile::OnEnterToTarget(Damageable* d) {
  DealDamage(d);
  PlayHitEffect();
}

}  // namespace aegis
