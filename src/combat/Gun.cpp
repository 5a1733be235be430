/*
 * Turns one shoot order into a coroutine per pattern, which waits its delay, aims, then creates a
 * bullet or raises the out-of-ammo event. The muzzle position is fixed at the order, but aim and
 * ammunition are read after the delay, so a moving target is tracked until then. Start must have
 * filled the pattern list first, or Shoot only raises OnShot.
 */
#include "combat/Gun.h"

#include "platform/core/Instantiate.h"
#include "platform/core/Random.h"

AEGIS_REGISTER_CLASS(aegis::Gun);

namespace aegis {

void Gun::Start() {
  bulletsPerShot.clear();
  // These pointers lead into the weapon's own list, so its elements must stay in place while the
  // gun uses them.
  if (WeaponInfo* info = _wInfo.get())
    for (BulletPattern& p : info->BulletsPerShot) bulletsPerShot.push_back(&p);
}

void Gun::Shoot(Transform* target) {
  OnShot.Invoke();
  const Vector3 muzzle =
      bulletSpawnPosTrans ? bulletSpawnPosTrans->position() : transform->position();
  for (BulletPattern* pattern : bulletsPerShot) StartCoroutine(Spawn(muzzle, pattern, target));
}

void Gun::HideCurrentModel() {
  if (gameObject) gameObject->SetActive(false);
}

Routine Gun::Spawn(Vector3 position, BulletPattern* pattern, Ref<Transform> target) {
  co_await WaitForSeconds{pattern->shootDelay};
  Vector3 d;
  if (pattern->currentAimType == W_AIM_TYPE::TRANSFORM_FORWARD)
    d = transform->forward();
  else if (target)
    d = (target->position() - transform->position()).normalized();
  else
    d = transform->forward();  // the target object is gone: nothing to aim at
  const float spread = Random::Range(-pattern->SpreadAngle, pattern->SpreadAngle);
  pattern->moveDir = Quaternion::AngleAxis(spread, Vector3::up) * d;

  // Checked per bullet: three patterns with two rounds left give two bullets and one OnEndAmmo.
  if (_ammoCount > 0 || _isInfinityAmmo) {
    if (!_bulletTemplate) co_return;
    BulletProjectile* bullet = Instantiate(_bulletTemplate.get(), position, Quaternion::identity);
    if (!_isInfinityAmmo) --_ammoCount;
    bullet->SetBulletPattern(*pattern);
    if (ParticleSystem* flash = fxFlashBullet.get()) {
      flash->Clear();
      flash->Play();
    }
  } else {
    OnEndAmmo.Invoke();
  }
}

}  // namespace aegis
