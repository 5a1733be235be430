// Hit points. No guard for the dead: a further damage step keeps HP at 0 and raises all three
// events again (the targets decide whether to deal it).
#pragma once

#include "platform/core/BoundEvent.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace aegis {

class Health : public Behaviour {
 public:
  BoundEvent OnDeath;             // each step that ends at or below 0
  Event<> ReceiveDamage;          // after every step
  Event<int> ReceiveDamageCount;  // after ReceiveDamage, with the amount dealt
  int MaxHP = 1;                  // set in data only
  int HP = 0;                     // MaxHP at creation
  bool isEmpty = false;           // dead for good once set

  void DealDamage(int count);
  bool IsDead() const { return isEmpty; }

  void Awake() override { HP = MaxHP; }

  BOOST_DESCRIBE_CLASS(Health, (Behaviour), (OnDeath, MaxHP, isEmpty, DealDamage), (), ())
};

class Unit : public Behaviour {
 public:
  Ref<Health> health;
  bool isEnemy = true;

  bool IsDead() const { return health && health->IsDead(); }

  BOOST_DESCRIBE_CLASS(Unit, (Behaviour), (health, isEnemy), (), ())
};

}  // namespace aegis
