// The player's fighter in the Arena: dragged over the floor like the shield (it follows the
// finger's movement since the press, at a capped speed, inside the floor's bounds), it keeps its
// SpellCollector in use so that every weapon fires by itself, and after each pickup it crafts:
// when the newest pickups match the elements of a crafted spell's recipe, that spell's weapon
// is chosen (SelectSpell); an activate spell becomes the extra weapon and fires at once.
#pragma once

#include "damage/Damageable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/physics/Rigidbody.h"
#include "spells/SpellCollector.h"

namespace aegis {

class ArenaFighter : public Behaviour {
 public:
  inline static Ref<ArenaFighter> Instance;

  Ref<SpellCollector> collector;
  Ref<Damageable> damageable;
  Ref<Rigidbody> rb;
  float maxSpeed = 9.f;              // units per second
  Vector2 boundsMin{-6.3f, -10.5f};  // x, z of the floor the fighter may stand on
  Vector2 boundsMax{6.3f, 10.5f};
  float respawnDelay = 1.5f;  // seconds down after death

  // Picks up an element: queues it, then crafts from the newest pickups.
  void Collect(PickupType type);
  // Where a drag would take the fighter now (its position when not dragged).
  Vector3 DragTarget() const { return _target; }
  int Downs() const { return _downs; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  BOOST_DESCRIBE_CLASS(ArenaFighter, (Behaviour),
                       (collector, damageable, rb, maxSpeed, boundsMin, boundsMax, respawnDelay),
                       (), ())

 private:
  void Craft();
  void OnWeaponChange(WeaponBase* weapon);
  void OnDeath();
  Routine Respawn();
  bool GroundPoint(Vector3& out) const;
  Vector3 Clamp(Vector3 p) const;

  bool _dragging = false;
  Vector3 _pressGround, _pressPos, _target;
  int _downs = 0;
  Event<WeaponBase*>::Token _changeToken = 0;
  Event<>::Token _deathToken = 0;
};

// Turns its object towards the nearest living enemy of a damageable's team (beams use the
// forward of their holder).
class ArenaAimer : public Behaviour {
 public:
  Ref<Damageable> owner;
  float turnSpeed = 540.f;  // degrees per second
  void Update() override;
  BOOST_DESCRIBE_CLASS(ArenaAimer, (Behaviour), (owner, turnSpeed), (), ())
};

}  // namespace aegis
