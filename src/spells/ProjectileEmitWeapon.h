// The auto-firing weapon: while shooting, at most one shot per ShotDelay, at the nearest living
// enemy inside the range box around the weapon (inclusive edges, height 100), along the ground
// plane. A ShotDelay of 0 waits one physics step, so it fires at most once per step.
//
// T is the projectile kind, U the stats kind the weapon reads from its spell's data.
#pragma once

#include <cmath>
#include <optional>

#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "spells/ProjectileBase.h"
#include "spells/WeaponBase.h"
#include "util/TransformExtensions.h"

namespace aegis {

template <class T, class U>
class ProjectileEmitWeapon : public WeaponBase {
 public:
  Ref<T> _projectileTemplate;
  bool IsAutoShot = true;

  T* ProjectileTemplate() const { return _projectileTemplate.get(); }
  bool CanShot() const { return !_isReloading && IsShot(); }
  const StatBase* BaseStats() const override { return Stat(); }
  int SetStartBulletCount() const override {
    const U* s = Stat();
    return s ? s->BulletCount() : 0;
  }
  Vector3 LastDirection() const { return _dir; }

  // Null (after one error line) when the spell's data is not of the class this weapon reads.
  virtual const U* Stat() const = 0;
  // Emits one projectile along `direction` (ground plane: x, z) at `target`.
  virtual void Shot(Vector2 direction, Transform* target);
  virtual void OnEmitBullet(T* projectile) = 0;

  // Fires when it may: shooting, not reloading, stats readable.
  void RequestShot() {
    if (!CanShot() || gameObject->IsDestroyRequested()) return;
    const U* stat = Stat();
    if (!stat) return;
    StartReload(stat->ShotDelay());
    Targeting(*stat);
  }

  void OnStartUse_Internal() override {
    WeaponBase::OnStartUse_Internal();
    if (const U* stat = Stat()) StartReload(stat->ShotDelay());
  }
  void OnStartShot() override {}
  void OnEndShot() override {}
  void FixedUpdate() override {
    if (IsAutoShot) RequestShot();
  }

  // The nearest living enemy in the range box, or null. Walks the live registry list once.
  Damageable* FindTarget(const StatBase& stat) const {
    const Vector3 at = transform->position();
    const Vector2 box = stat.Distance();
    const float hx = box.x * 0.5f, hz = box.y * 0.5f;
    const DamageableList enemies = Damageable::GetAllEnemysOfTeam(CurrentTeam());
    const auto& items = enemies.items();
    // Positions come from the transforms the registry keeps beside its damageables.
    const std::optional<std::size_t> i = TransformExtensions::FindClosedIndex(
        enemies.transforms(), at, [&](std::size_t k, const Vector3& p) {
          const int outside = int(std::fabs(p.x - at.x) > hx) | int(std::fabs(p.z - at.z) > hz) |
                              int(std::fabs(p.y - at.y) > 50.f);  // one branch, not three
          return outside || !items[k]->IsAlive();
        });
    return i ? items[*i] : nullptr;
  }

  BOOST_DESCRIBE_CLASS(ProjectileEmitWeapon, (WeaponBase), (_projectileTemplate, IsAutoShot), (),
                       ())

 protected:
  Vector3 _dir;

 private:
  void Targeting(const U& stat) {
    Damageable* target = FindTarget(stat);
    if (!target) return;
    const Vector3 at = transform->position(), p = target->transform->position();
    const Vector2 direction = Vector2(p.x - at.x, p.z - at.z).normalized();
    Shot(direction, target->transform);
    InvokeShotEvent();
  }

  void StartReload(float delay) {
    _isReloading = true;
    _reloadRoutine = StartCoroutine(Reload(delay));
  }
  Routine Reload(float delay) {
    _isReloading = true;
    co_await this->WaitDelay(delay);
    _reloadRoutine = {};
    _isReloading = false;
  }

  bool _isReloading = false;
  RoutineHandle _reloadRoutine;
  bool _reportedNoTemplate = false;
};

template <class T, class U>
void ProjectileEmitWeapon<T, U>::Shot(Vector2 direction, Transform* target) {
  const U* stat = Stat();
  T* original = _projectileTemplate.get();
  if (!stat) return;
  if (!original) {
    if (!_reportedNoTemplate)
      Log::Error("Weapon '" + GetName() + "': no projectile template; it cannot shoot");
    _reportedNoTemplate = true;
    return;
  }
  Vector3 d{direction.x, 0.f, direction.y};
  if (d.sqrMagnitude() < 1e-12f) {  // a target on the weapon itself: keep the weapon's heading
    const Vector3 f = transform->forward();
    d = Vector3{f.x, 0.f, f.z}.normalized();
    if (d == Vector3::zero) d = Vector3::forward;
  }
  T* p = Instantiate(original, transform->position(), Quaternion::identity);
  if (!p) return;
  _dir = d;
  p->transform->SetLocalScale(p->transform->localScale() * stat->ScaleMultiplay());
  p->transform->SetForward(d);
  p->InitBase(CurrentTeam(), stat, AttachedSpell().DataPtr(), target);
  OnEmitBullet(p);
  SetBulletCount(BulletCount() - 1);
}

}  // namespace aegis
