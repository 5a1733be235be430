// An Arena enemy: walks at the fighter, bounces off it after touching it (its DamageCollider
// deals the hit), and at death leaves its burst and is counted by the director.
#pragma once

#include "damage/Damageable.h"
#include "damage/RepulsionDamagableEffect.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

class ArenaEnemy : public Behaviour {
 public:
  Ref<Damageable> damageable;
  Ref<Rigidbody> rb;
  Ref<RepulsionDamagableEffect> push;
  Ref<GameObject> deathTemplate;
  float speed = 1.6f;  // units per second
  float bounce = 5.f;  // push away from the fighter after a touch
  bool walking = true;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

  BOOST_DESCRIBE_CLASS(ArenaEnemy, (Behaviour),
                       (damageable, rb, push, deathTemplate, speed, bounce, walking), (), ())

 private:
  void OnDeath();
  Event<>::Token _deathToken = 0;
};

// A flat bar over a damageable: `fill` shrinks from the right as hit points go.
class DamageableBar : public Behaviour {
 public:
  Ref<Damageable> damageable;
  Ref<Transform> fill;
  float width = 1.f;
  void Start() override;
  void LateUpdate() override;
  BOOST_DESCRIBE_CLASS(DamageableBar, (Behaviour), (damageable, fill, width), (), ())

 private:
  float _shown = -1.f;
  Vector3 _scale{1, 1, 1};
};

}  // namespace aegis
