// A projectile of a spell weapon: it moves every physics step, dies once it leaves the range
// box around its start (inclusive: on the edge is inside), and reports touching damageables of
// another side (anyone, for a Neitral projectile).
#pragma once

#include <memory>

#include "damage/Damageable.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "spells/SpellData.h"

namespace aegis {

class ProjectileBase : public Behaviour {
 public:
  Damageable::Team Team = Damageable::Team::Player;  // the side that fired it
  Ref<Transform> Target;
  // Keeps the firing spell's numbers alive while the projectile flies.
  std::shared_ptr<const SpellDataBase> SpellData;

  Rigidbody* Rb() const { return _rb.get(); }
  const StatBase* Stat() const { return _stat; }
  float CoveredDistance() const { return _coveredDistance; }
  // Covered share of CircularDistance; 1 when that distance is 0 or less.
  float CoverDistanceNormal() const;
  Vector3 StartPos() const { return _startPos; }

  void InitBase(Damageable::Team team, const StatBase* stat,
                std::shared_ptr<const SpellDataBase> spell, Transform* target);

  virtual void OnInitBase() {}
  // Moves by one step; returns the distance it counts as covered.
  virtual float MoveTick(float dt, float speed) = 0;
  virtual void OnEnterToTarget(Damageable* damageable) = 0;

  void Awake() override { _rb = GetComponent<Rigidbody>(); }
  void Start() override { RecordStart(); }
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;

  BOOST_DESCRIBE_CLASS(ProjectileBase, (Behaviour), (), (), ())

 protected:
  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  bool IsEnding() const { return gameObject->IsDestroyRequested(); }

 private:
  void RecordStart();
  Ref<Rigidbody> _rb;
  const StatBase* _stat = nullptr;
  float _coveredDistance = 0.f;
  Vector3 _startPos;
  bool _startRecorded = false;
};

}  // namespace aegis
