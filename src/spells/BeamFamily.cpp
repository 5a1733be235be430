/*
 * Implements two weapons fed by spell data: a laser that damages along a ray at a fixed beat, and
 * an air strike that drops projectiles around the weapon. Both run their timing in coroutines and
 * read their numbers from the attached spell; data of the wrong type is reported and yields null,
 * on which the callers do nothing or use zero. The laser's routine runs from the start of use and
 * checks whether a shot is on, whereas the strike's routine is started and stopped with the shot.
 * Each spawned projectile carries its own damage, team and lifetime.
 */
#include "spells/BeamFamily.h"

#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "spells/ProjectileBase.h"

AEGIS_REGISTER_CLASS(aegis::LaserWeapon);
AEGIS_REGISTER_CLASS(aegis::LightingAirStrikeProjectile);
AEGIS_REGISTER_CLASS(aegis::LightingAirStrikeWeapon);

namespace aegis {

// ---- laser ------------------------------------------------------------------------------------

const StatBase* LaserWeapon::BaseStats() const {
  if (auto* d = dynamic_cast<const LaserData*>(AttachedSpell().Data())) return &d->Stats();
  ReportBadData("LaserData");
  return nullptr;
}

int LaserWeapon::SetStartBulletCount() const {
  const StatBase* s = BaseStats();
  return s ? s->BulletCount() : 0;
}

// The damage loop starts here and not in OnStartShot, so repeated shots don't add more loops. The
// beam is hidden until the first shot.
void LaserWeapon::OnStartUse_Internal() {
  StartCoroutine(DamageTick());
  OnEndShot();
}

void LaserWeapon::OnStartShot() {
  if (GameObject* beam = _laserObj.get()) beam->SetActive(true);
}

void LaserWeapon::OnEndShot() {
  if (GameObject* beam = _laserObj.get()) beam->SetActive(false);
}

Vector3 LaserWeapon::Direction() const {
  const Vector3 d = _direction.normalized();
  // A zero vector has no direction, so the weapon's own forward is used. The beam and the damage
  // ray both come through here and so agree.
  return d == Vector3::zero ? transform->forward() : d;
}

void LaserWeapon::Update() {
  if (!IsShot()) return;
  GameObject* beam = _laserObj.get();
  const StatBase* s = BaseStats();
  if (!beam || !s) return;
  const Vector3 d = Direction();
  // Mirroring turns only the visible beam; the damage ray keeps to Direction().
  beam->transform->SetForward(_isMirrorLaser ? -d : d);
  beam->transform->SetLocalScale(Vector3::one * s->ScaleMultiplay());
}

// The beam runs along local negative z: a distance of 10 with an end offset of 0.5 puts the line's
// point 0 at z -10 and the end object at z -10.5.
void LaserWeapon::UpdateLaserSettings(float distance) {
  for (const Ref<LineRenderer>& r : _lineRenderers)
    if (LineRenderer* line = r.get()) {
      // A line without points has no index 0 to set, so it gets two first.
      if (line->positionCount() == 0) line->SetPositionCount(2);
      line->SetPosition(0, {0.f, 0.f, -distance});
    }
  if (GameObject* end = _endPoint.get())
    end->transform->SetLocalPosition({0.f, 0.f, -(_endPointOffset + distance)});
}

Routine LaserWeapon::DamageTick() {
  for (;;) {
    const StatBase* s = BaseStats();
    if (!s) co_return;
    // The wait goes on between shots as well, so a shot begun halfway through a delay of 1 second
    // does its first damage after half a second.
    co_await WaitDelay(s->ShotDelay());
    if (IsShot()) ThrowDamage(*s);
  }
}

void LaserWeapon::ThrowDamage(const StatBase& stats) {
  // Made on the first tick and reused by later ones; it limits a ray to 50 hits.
  if (!_results) _results = new std::array<RaycastHit, 50>();
  const Vector3 from = transform->position();
  const int n =
      Physics::RaycastNonAlloc(from, Direction(), *_results, Mathf::Infinity, Physics::AllLayers);
  for (int i = 0; i < n; ++i) {
    Transform* t = (*_results)[static_cast<std::size_t>(i)].transform.get();
    Damageable* d = t ? t->gameObject->GetComponent<Damageable>() : nullptr;
    // Hits without a Damageable, such as scenery, do not stop the search. The first one found in
    // the order of the results takes the damage, and the loop ends there.
    if (!d) continue;
    const RepulsionParameter push((d->transform->position() - from).normalized(),
                                  stats.RagdollVelocity());
    const IDamageParameter* params[] = {&push};
    d->DealDamage(stats.Damage(), CurrentTeam(), params);
    break;
  }
  // A tick costs one bullet whether or not it hit something.
  SetBulletCount(BulletCount() - 1);
}

// ---- air strike -------------------------------------------------------------------------------

void LightingAirStrikeProjectile::Start() { StartCoroutine(Live()); }

// Lifetime is read when Start launches this routine, so CreateStrike sets it straight after
// spawning.
Routine LightingAirStrikeProjectile::Live() {
  co_await WaitForSeconds{Lifetime};
  Object::Destroy(gameObject);
}

void LightingAirStrikeProjectile::OnTriggerEnter(Collider* other) {
  Damageable* d = DamageableOf(other);
  if (!d) return;
  Log::Info("d");
  // The strike is not used up by a hit: it goes on damaging what enters its trigger until its
  // lifetime ends.
  d->DealDamage(Damage, Team);
}

const LightingAirStrikeData* LightingAirStrikeWeapon::_data() const {
  if (auto* d = dynamic_cast<const LightingAirStrikeData*>(AttachedSpell().Data())) return d;
  ReportBadData("LightingAirStrikeData");
  return nullptr;
}

const StatBase* LightingAirStrikeWeapon::BaseStats() const {
  const LightingAirStrikeData* d = _data();
  return d ? &d->Stats() : nullptr;
}

void LightingAirStrikeWeapon::OnStartUse_Internal() {
  Log::Info("startUse");
  // The flag keeps a second start of use from adding the handler again.
  if (!_subscribed) OnBulletCountChange.Add(this, &LightingAirStrikeWeapon::OnCountChanged);
  _subscribed = true;
  const LightingAirStrikeData* d = _data();
  _remainAmmo = d ? d->ShotsCount() : 0;
}

void LightingAirStrikeWeapon::OnCountChanged(int count) {
  // Strikes itself sets the count to 0 after a volley, which must not refill it; other counts do.
  if (count == 0) return;
  const LightingAirStrikeData* d = _data();
  _remainAmmo = d ? d->ShotsCount() : 0;
}

void LightingAirStrikeWeapon::OnStartShot() {
  Log::Info("StartShot");
  if (!_data()) return;
  _strikeRoutine = StartCoroutine(Strikes());
}

void LightingAirStrikeWeapon::OnEndShot() {
  // Stopping leaves _remainAmmo as it is: a volley of 5 stopped after 2 strikes goes on with 3 at
  // the next shot, unless a refill comes first.
  if (_strikeRoutine) StopCoroutine(_strikeRoutine);
  _strikeRoutine = {};
}

Routine LightingAirStrikeWeapon::Strikes() {
  for (;;) {
    const LightingAirStrikeData* d = _data();
    if (!d) co_return;
    while (_remainAmmo > 0) {
      // The delay comes before the strike, so the first one falls a full ShotDelay after the shot
      // starts.
      co_await WaitDelay(d->Stats().ShotDelay());
      CreateStrike(*d);
      --_remainAmmo;
    }
    SetBulletCount(0);
    // The check on ShotsCount matters for endless spells: with 0 strikes the inner loop would
    // never wait, and the outer loop would spin without giving control back.
    if (!AttachedSpell().IsInfinityAmmo() || d->ShotsCount() <= 0) break;
    _remainAmmo = d->ShotsCount();  // an endless spell recharges
  }
  // Clears the handle of the finished routine, so OnEndShot does not try to stop it.
  _strikeRoutine = {};
}

void LightingAirStrikeWeapon::CreateStrike(const LightingAirStrikeData& data) {
  LightingAirStrikeProjectile* original = _projectile.get();
  if (!original) return;
  const Vector2 p = Random::insideUnitCircle();
  const Vector3 at = transform->position();
  // Scales the unit circle separately on each axis, into an ellipse at the weapon's height: a
  // point of (0.5, -0.5) with a distance of (4, 6) lands 2 along x and -3 along z.
  const Vector2 box = data.Stats().Distance();
  LightingAirStrikeProjectile* s = Instantiate(
      original, Vector3{at.x + p.x * box.x, at.y, at.z + p.y * box.y}, Quaternion::identity);
  if (!s) return;
  s->Damage = data.Stats().Damage();
  s->Lifetime = data.ShotLifetime();
  s->Team = CurrentTeam();
}

}  // namespace aegis
