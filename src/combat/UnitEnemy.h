// Enemies with guns; members of AllEnemy exactly while enabled (dead ones stay members).
#pragma once

#include <vector>

#include "combat/Gun.h"
#include "combat/UnitHolder.h"
#include "platform/anim/Animator.h"
#include "platform/render/Renderer.h"

namespace aegis {

class UnitEnemy : public UnitHolder {
 public:
  static std::vector<Ref<UnitEnemy>>& AllEnemy();

  std::vector<Ref<Gun>> guns;

  // Subclasses call these first.
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(UnitEnemy, (UnitHolder), (guns), (), ())

 protected:
  // Hides the guns (ending their pending shots), shows the dead material, goes limp; the first
  // time, "EnemyDie" sounds.
  void Die(Renderer* main, const std::vector<Ref<Renderer>>& others, Material* dead);

 private:
  bool _fallen = false;
};

class EnemyTerrorist : public UnitEnemy {
 public:
  Ref<Renderer> mRenderer;
  std::vector<Ref<Renderer>> mRenderers;
  Ref<Material> deadMaterial;
  Ref<Health> _health;

  void HitByBullet(BulletProjectile* bullet) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(EnemyTerrorist, (UnitEnemy), (mRenderer, mRenderers, deadMaterial), (), ())

 private:
  void OnReceiveDamage();
};

class DestroyableObject;

// An enemy behind its own barrages, which absorb the damage it takes (last active child first).
class EnemyBarrage : public UnitEnemy {
 public:
  Ref<Animator> animator;
  Ref<Transform> barragesHolder;
  std::vector<Ref<DestroyableObject>> barragesInside;
  Ref<Renderer> mRenderer;
  std::vector<Ref<Renderer>> mRenderers;
  Ref<Material> deadMaterial;

  void HitByBullet(BulletProjectile* bullet) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(EnemyBarrage, (UnitEnemy),
                       (animator, barragesHolder, mRenderer, mRenderers, deadMaterial), (), ())

 private:
  void OnReceiveDamageCount(int d);
};

}  // namespace aegis
