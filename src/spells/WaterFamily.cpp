/*
 * Adds a push to water hits, fires the cascade's ring through its sub-weapons and runs the life of
 * the steam cloud. Each weapon hands its stats to the projectile as it is emitted, and the
 * projectile reads them on a hit. The cascade must set up its sub-weapons in OnStartUse_Internal()
 * before Shot() uses them.
 */
#include "spells/WaterFamily.h"

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"

AEGIS_REGISTER_CLASS(aegis::WaterProjectile);
AEGIS_REGISTER_CLASS(aegis::WaterWeapon);
AEGIS_REGISTER_CLASS(aegis::WaterCascadeWeapon);
AEGIS_REGISTER_CLASS(aegis::SteamProjectile);
AEGIS_REGISTER_CLASS(aegis::SteamProjectileWeapon);

namespace aegis {

void WaterProjectile::DealDamage(Damageable* d) {
  SimpleProjectile::DealDamage(d);
  const Vector3 at = Position(), to = d->transform->position();
  // Height is dropped before normalizing: from (0, 1, 0) to (3, 0, 4) the push points along (0.6,
  // 0, 0.8).
  const Vector3 dir = Vector3{to.x - at.x, 0.f, to.z - at.z}.normalized();
  const RepulsionParameter push(dir, WaterStat ? WaterStat->PunchForce() : 0.f);
  const IDamageParameter* params[] = {&push};
  d->DealDamage(0, Damageable::Team::Neitral, params);
}

void WaterWeapon::OnEmitBullet(SimpleProjectile* p) {
  SimpleProjectileWeapon::OnEmitBullet(p);
  if (auto* w = dynamic_cast<WaterProjectile*>(p)) {
    w->InitWater(Stat());
  } else if (!_reportedKind) {
    _reportedKind = true;
    Log::Error("WaterWeapon '" + GetName() +
               "': its projectile is not a WaterProjectile; shots "
               "carry no push");
  }
}

void WaterCascadeWeapon::OnValidate() {
  std::vector<Ref<SimpleProjectileWeapon>> kept;
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    SimpleProjectileWeapon* w = weapons[i].get();
    if (w && dynamic_cast<WaterWeapon*>(w) && w != this) {
      kept.push_back(weapons[i]);
      continue;
    }
    Log::Error(
        "WaterCascadeWeapon '" + GetName() + "': weapons[" + std::to_string(i) + "] " +
        (w ? "is a " + w->GetClass()->name + ", not a WaterWeapon" : std::string("is missing")) +
        "; it is left out");
  }
  weapons = std::move(kept);
}

void WaterCascadeWeapon::OnStartUse_Internal() {
  SimpleProjectileWeapon::OnStartUse_Internal();
  for (const Ref<SimpleProjectileWeapon>& r : weapons) {
    SimpleProjectileWeapon* w = r.get();
    if (!w) continue;
    // Sub-weapons share the cascade's own spell. This fits because WaterCascadeData derives from
    // WaterData, the type their Stat() asks for.
    w->Init(AttachedDamageable(), AttachedSpell());
    w->IsAutoShot = false;
    w->UseCustomTearLevel = true;
    w->CustomTearLevel = 0;
  }
}

void WaterCascadeWeapon::Shot(Vector2, Transform* target) {
  const std::size_t n = weapons.size();
  for (std::size_t i = 0; i < n; ++i) {
    SimpleProjectileWeapon* w = weapons[i].get();
    if (!w) continue;
    // Four slots give 0, 90, 180 and 270 degrees. An empty slot still counts in n, so it leaves a
    // gap.
    const float angle = static_cast<float>(i) * 360.f / static_cast<float>(n);
    const Vector3 d = Quaternion::AngleAxis(angle, Vector3::up) * Vector3::forward;
    w->Shot({d.x, d.z}, target);
  }
  // The whole ring costs the cascade one round, however many sub-weapons fire.
  SetBulletCount(BulletCount() - 1);
}

float SteamProjectile::MoveTick(float dt, float) {
  auto* data = dynamic_cast<const SteamData*>(SpellData.get());
  const float full = Stat() ? Stat()->CircularDistance() : 0.f;
  const float life = data ? data->Stats().Lifetime() : 0.f;
  // No life span: the whole distance at once, and the cloud is gone.
  const float step = life > 0.f ? full * dt / life : full;
  if (Rigidbody* rb = Rb()) rb->SetVelocity(Vector3::zero);
  if (CoveredDistance() + step >= full) Object::Destroy(gameObject);
  return step;
}

void SteamProjectile::OnEnterToTarget(Damageable* d) {
  StartDispose();
  WaterProjectile::DealDamage(d);
}

void SteamProjectile::StartDispose() {
  // Later contacts do not restart the countdown; the first one fixes the end.
  if (_isDisposing) return;
  auto* data = dynamic_cast<const SteamData*>(SpellData.get());
  _isDisposing = StartCoroutine(Dispose(data ? data->DisposeTime() : 0.f));
}

Routine SteamProjectile::Dispose(float seconds) {
  co_await WaitForSeconds{seconds};
  Object::Destroy(gameObject);
}

}  // namespace aegis
