// Builders for the combat tests: bullets, units and targets without scenes.
#pragma once

#include <gtest/gtest.h>

#include "combat/BulletProjectile.h"
#include "combat/BulletProjectileCollisions.h"
#include "combat/Health.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace aegis::testing {

// A bullet as its template would be: flat-flying trigger sphere with continuous sweeping.
inline BulletProjectile* MakeBullet(const Vector3& pos = {}, bool reflected = false,
                                    bool reflectable = true, int damage = 1, bool physics = false,
                                    Scene* scene = nullptr) {
  GameObject* go = GameObject::Create("Bullet", nullptr, scene);
  go->transform->SetPosition(pos);
  if (physics) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    auto* s = go->AddComponent<SphereCollider>();
    s->SetRadius(0.1f);
    s->SetIsTrigger(true);
  }
  auto* mover = go->AddComponent<MoveInDirection>();
  mover->isInversed = reflected;
  auto* b = go->AddComponent<BulletProjectile>();
  b->moveInDirection = mover;
  b->IsReflected = reflectable;
  b->bulletPattern.damage = damage;
  if (physics) go->AddComponent<BulletProjectileCollisions>()->bulletProjectile = b;
  return b;
}

inline Health* AddHealth(GameObject* go, int maxHP) {
  // Fields are set before the object wakes, as data would.
  go->SetActive(false);
  auto* h = go->AddComponent<Health>();
  h->MaxHP = maxHP;
  go->SetActive(true);
  return h;
}

inline Unit* AddUnit(GameObject* go, int maxHP, bool isEnemy) {
  Health* h = AddHealth(go, maxHP);
  auto* u = go->AddComponent<Unit>();
  u->health = h;
  u->isEnemy = isEnemy;
  return u;
}

}  // namespace aegis::testing
