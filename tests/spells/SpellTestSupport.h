// Builders for the spell tests: spells, templates, weapons and targets made in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "damage/Damageable.h"
#include "damage/RepulsionDamagableEffect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "spells/SimpleProjectileWeapon.h"
#include "spells/SpellsConfig.h"
#include "support/TestWorld.h"

namespace aegis::testing {

// A world with one physics step per frame.
struct SpellWorld : TestWorld {
  SpellWorld() { frameTime = Time::fixedDeltaTime; }
};

// Spell data of class D with its stats set by `f`.
template <class D, class F>
std::shared_ptr<D> Data(F&& f) {
  auto d = std::make_shared<D>();
  f(d->_stats);
  return d;
}

inline SpellData Spell(std::shared_ptr<SpellDataBase> data, PickupType element = PickupType::Water,
                       const char* name = "Test") {
  SpellData s;
  s.name = name;
  s._mainType = element;
  s._spellData = std::move(data);
  return s;
}

inline GameObject* TemplateObject(const char* name) {
  return GameObject::Create(name, nullptr, SceneManager::TemplateStore());
}

// A projectile template of kind P: a gravity-free trigger sphere.
template <class P>
P* ProjectileTemplate(float radius = 0.2f) {
  GameObject* go = TemplateObject("Projectile");
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  go->AddComponent<SphereCollider>()->SetRadius(radius);
  go->GetComponent<SphereCollider>()->SetIsTrigger(true);
  return go->AddComponent<P>();
}

inline Damageable* Target(const Vector3& at, Team team = Team::Enemy, int hp = 10,
                          bool pushable = false) {
  GameObject* go = GameObject::Create("Target");
  go->transform->SetPosition(at);
  go->SetActive(false);
  go->AddComponent<SphereCollider>()->SetRadius(0.5f);
  if (pushable) go->AddComponent<RepulsionDamagableEffect>();
  auto* d = go->AddComponent<Damageable>();
  d->_team = team;
  d->_maxHp = hp;
  go->SetActive(true);
  return d;
}

// A live weapon of kind W at `at`, owned by a fresh Player damageable, spell attached.
template <class W>
W* MakeWeapon(const SpellData& spell, const Vector3& at = {}, Damageable* owner = nullptr) {
  if (!owner) {
    GameObject* o = GameObject::Create("Owner");
    o->transform->SetPosition(at);
    owner = o->AddComponent<Damageable>();
  }
  GameObject* go = GameObject::Create("Weapon");
  go->transform->SetPosition(at);
  W* w = go->AddComponent<W>();
  w->Init(owner, spell);
  return w;
}

}  // namespace aegis::testing
