// The bullet, its movers, its contact handler, the reflector and the effect registry.
#include "combat/BulletProjectileCollisions.h"
#include "combat/BulletTarget.h"
#include "combat/BulletsReflector.h"
#include "combat/CombatParams.h"
#include "combat/MoveByVelocity.h"
#include "combat/RecursionColliderExtentions.h"
#include "combat/TemplateSpawner.h"
#include "combat/WeaponInfo.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

// Carries a bullet from launch to its end. The gun's pattern sets speed and direction on the
// mover, which drives the rigid body each frame while the bullet turns to face the way it flies. A
// contact goes first to the target, which may consume the bullet, and then to a reflector, which
// rewrites the mover's direction and may mark it inversed; the bullet's next update reads that
// mark and switches its look. Timeout, consumption and a refused reflection all end in
// destruction, where the closing effect is spawned.
AEGIS_REGISTER_CLASS(aegis::TemplateSpawner);
AEGIS_REGISTER_CLASS(aegis::MoveInDirection);
AEGIS_REGISTER_CLASS(aegis::MoveByVelocity);
AEGIS_REGISTER_CLASS(aegis::BulletProjectile);
AEGIS_REGISTER_CLASS(aegis::BulletProjectileCollisions);
AEGIS_REGISTER_CLASS(aegis::BulletsReflector);
AEGIS_REGISTER_CLASS(aegis::WeaponInfo);

namespace aegis {

GameObject* TemplateSpawner::CreateInPos(const GameObject* original, const Vector3& position) {
  if (!original) return nullptr;
  return Instantiate(original, position, original->transform->rotation());
}

// The caller names an effect field and the live spawner supplies its template. Without a spawner,
// or with that field empty, the result is null and nothing is created.
GameObject* TemplateSpawner::CreateInPos(Ref<GameObject> TemplateSpawner::*effect,
                                         const Vector3& position) {
  TemplateSpawner* s = Instance.get();
  return s ? CreateInPos((s->*effect).get(), position) : nullptr;
}

// ---- MoveInDirection ----

void MoveInDirection::Awake() { _rb = GetComponent<Rigidbody>(); }

void MoveInDirection::InverseCurrentMoveDirByCollision(const Vector3& normal) {
  // Needs a normal of length 1. Example: direction (1,0,0) against normal (-1,0,0) has dot product
  // -1, so the result is (-1,0,0), straight back. Flattening removes the lift a sloped surface
  // would add, and normalising keeps moveSpeed the real speed.
  Vector3 d = moveDir - 2.f * Vector3::Dot(moveDir, normal) * normal;
  d.y = 0.f;
  moveDir = d.normalized();
}

void MoveInDirection::Update() {
  if (moveDir == Vector3::zero) return;
  Rigidbody* rb = _rb.get();
  if (!rb) return;
  if (isMoveByVelocity) {
    // Velocity is per second, so the frame time stays out of it: speed 20 along (0.6,0,0.8) gives
    // (12,0,16). The position branch below must multiply by it.
    rb->SetVelocity({moveSpeed * moveDir.x, 0.f, moveSpeed * moveDir.z});
  } else {
    const float dt = Time::deltaTime;
    rb->SetPosition(rb->position() +
                    Vector3{moveDir.x * moveSpeed * dt, 0.f, moveDir.z * moveSpeed * dt});
  }
}

void MoveByVelocity::Update() {
  if (moveDir == Vector3::zero || !rb) return;
  const float dt = Time::deltaTime;
  rb->SetVelocity({moveDir.x * moveSpeed * dt, 0.f, moveDir.z * moveSpeed * dt});
}

// ---- BulletProjectile ----

void BulletProjectile::SetBulletPattern(const BulletPattern& pattern) {
  // The values are copied, so a later spawn that rewrites the shared pattern does not bend a
  // bullet already in flight.
  if (MoveInDirection* m = moveInDirection.get()) {
    m->moveSpeed = pattern.moveSpeed;
    m->moveDir = pattern.moveDir;
  }
}

void BulletProjectile::Consume() {
  // The flag goes up at once, while the object lives on until the queued destruction runs;
  // contacts in between are dropped by OnTriggerEnter.
  IsDestroingProcess = true;
  Destroy(gameObject);
}

void BulletProjectile::Start() { Destroy(gameObject, CombatParams::bulletAutodestroyTime()); }

void BulletProjectile::Update() {
  MoveInDirection* m = moveInDirection.get();
  if (!m) return;
  // Written only when it turns: each write makes the physics layer move the body afresh.
  if (m->moveDir != Vector3::zero) {
    const Vector3& d = m->moveDir;
    if (d.x != _facedDir.x || d.y != _facedDir.y || d.z != _facedDir.z) {
      _facedDir = d;
      _facing = Quaternion::LookRotation(_facedDir);
    }
    // Compared with the actual transform, so a rotation changed from elsewhere is also put back.
    if (!(transform->rotation() == _facing)) transform->SetRotation(_facing);
  }
  if (m->isInversed && !_showsReflected) {
    _showsReflected = true;
    if (mRenderer && reflectedMaterial) mRenderer->SetMaterial(reflectedMaterial.get());
    if (notReflectedTrail) notReflectedTrail->SetActive(false);
    if (reflectedTrail) reflectedTrail->SetActive(true);
  }
}

void BulletProjectile::OnDestroy() {
  Scene* scene = gameObject->scene();
  // Templates in the store are not bullets in play, so destroying one must not leave an effect.
  if (!SpawnOnDestroy || !scene || scene->isTemplateStore) return;
  Instantiate(SpawnOnDestroy.get(), transform->position(), Quaternion::identity);
}

// ---- contacts and reflection ----

void BulletProjectileCollisions::OnTriggerEnter(Collider* other) {
  BulletProjectile* bullet = bulletProjectile.get();
  if (!bullet || bullet->IsDestroingProcess || !other) return;
  BulletTarget* target = nullptr;
  if (RecursionColliderExtentions::TryGetRecursionComponent(other->gameObject, target))
    target->HitByBullet(bullet);

  // The normal is looked up even when the target consumed the bullet: a reflector may sit on
  // the same object.
  const Vector3 forward = bullet->transform->forward();
  // Fallback for when the ray meets no surface: the flight direction itself, turned by a random
  // yaw, serves as normal. Yaw 0 sends the bullet straight back; yaw 30 sends it 60 degrees off
  // that line, since mirroring doubles the angle.
  const float yaw = Random::Range(-ErrorReflectRandomRotation, ErrorReflectRandomRotation);
  Vector3 normal = Quaternion::AngleAxis(yaw, Vector3::up) * forward;
  RaycastHit hit;
  // Triggers (the bullet itself, other bullets) are not surfaces.
  if (Physics::Raycast(bullet->transform->position(), forward, hit, Mathf::Infinity,
                       Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
    normal = hit.normal;
  if (BulletsReflector* reflector = other->gameObject->GetComponent<BulletsReflector>())
    reflector->HitByBullet(bullet, normal);
}

void BulletsReflector::HitByBullet(BulletProjectile* bullet, const Vector3& normal) {
  if (!bullet) return;
  // A bullet without the flag ends here instead of turning; its OnDestroy still leaves the effect.
  if (!bullet->IsReflected) {
    Destroy(bullet->gameObject);
    return;
  }
  bullet->gameObject->layer = 0;
  MoveInDirection* mover = bullet->moveInDirection.get();
  if (mover) {
    // The roll is 0 to 99, so a chance of 27 sends 27 bullets in 100 straight back along their
    // path; the others bounce off the surface.
    if (Random::Range(0, 100) < CombatParams::fakeWinChance())
      mover->InverseCurrentMoveDir();
    else
      mover->InverseCurrentMoveDirByCollision(normal);
    if (gameObject->CompareTag("PlayerShield")) mover->isInversed = true;
    mover->moveSpeed += speedAddOnReflect;
  }
  TemplateSpawner::CreateInPos(&TemplateSpawner::fxBulletSpark, bullet->transform->position());
}

}  // namespace aegis
