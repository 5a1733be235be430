// Hit points with a side. A damageable ignores hits from its own team (Neitral hits land on
// everyone), passes every accepted hit to the damage effects on its object, and dies once when
// its hit points reach 0. Every enabled damageable is listed by team in a static registry, which
// the spell weapons search for targets.
//
// Refused, with one error line: negative damage and negative heals (they would run the hit
// point rules backwards). Hit point arithmetic is done in 64 bits and clamped, so no amount
// overflows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "damage/DamageParameters.h"
#include "platform/core/BoundEvent.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace aegis {

class DamagablesEffect;
class Damageable;

// A team's list in the registry: the damageables in the order they were enabled and, beside
// them, their transforms, so that searches read positions without a stop at each damageable.
struct DamageableTeamList {
  std::vector<Damageable*> items;
  std::vector<Transform*> transforms;
};

// The enemies of a team as GetAllEnemysOfTeam hands them out: the registry's own live list
// (never copied; do not hold it across calls that may enable or disable damageables), or, for
// Neitral, a fresh list the caller owns.
class DamageableList {
 public:
  using const_iterator = Damageable* const*;
  static DamageableList Live(const DamageableTeamList& live) {
    DamageableList l;
    l._live = &live;
    return l;
  }
  static DamageableList Fresh(DamageableTeamList fresh) {
    DamageableList l;
    l._fresh = std::move(fresh);
    return l;
  }

  const std::vector<Damageable*>& items() const { return _live ? _live->items : _fresh.items; }
  // transforms()[i] is items()[i]'s.
  const std::vector<Transform*>& transforms() const {
    return _live ? _live->transforms : _fresh.transforms;
  }
  const_iterator begin() const { return items().data(); }
  const_iterator end() const { return items().data() + items().size(); }
  std::size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }
  Damageable* operator[](std::size_t i) const { return items()[i]; }
  bool IsLive() const { return _live != nullptr; }
  // A list of its own for the caller: iterate this when hits may change the registry.
  std::vector<Damageable*> Snapshot() const { return items(); }
  // The fresh list itself (Neitral); for a live list, a copy.
  std::vector<Damageable*>& Owned() {
    if (_live) {
      _fresh = *_live;
      _live = nullptr;
    }
    return _fresh.items;
  }

 private:
  const DamageableTeamList* _live = nullptr;
  DamageableTeamList _fresh;
};

class Damageable : public Behaviour {
 public:
  enum class Team : std::int32_t { Player = 0, Enemy = 1, Neitral = 2 };
  BOOST_DESCRIBE_NESTED_ENUM(Team, Player, Enemy, Neitral)

  struct Events {
    BoundEvent OnDead;
    BoundEvent OnTakeDamage;
    BoundEvent OnHeal;
    BOOST_DESCRIBE_CLASS(Events, (), (OnDead, OnTakeDamage, OnHeal), (), ())
  };

  Team _team = Team::Player;
  bool _isImmortal = false;
  int _maxHp = 0;
  Events _events;

  Event<int> OnHPChange;  // the new hit points
  Event<int> TakeDamage;  // the points lost
  Event<int> OnHeal;      // the amount healed
  Event<> OnDeath;
  Event<Damageable*> OnDeathDamagable;

  inline static Event<Damageable*> OnCreate;   // enabled
  inline static Event<Damageable*> OnDestroy;  // disabled
  inline static Event<Damageable*> OnTakeDamageGlobal;

  virtual int MAXHp() const { return _maxHp; }
  virtual void SetMAXHp(int value) { _maxHp = value; }
  virtual int HP() const { return _hp; }
  // Clamped to 0..MAXHp; an immortal damageable goes back to MAXHp. A decrease raises
  // TakeDamage, OnTakeDamageGlobal and _events.OnTakeDamage; every change OnHPChange and
  // OnTakeDamageGlobal.
  virtual void SetHP(int value);
  virtual Vector3 RagdollDir() const { return _ragdollDir; }
  virtual void SetRagdollDir(const Vector3& v) { _ragdollDir = v; }
  virtual Team CurrentTeam() const { return _team; }
  virtual bool IsImmortal() const { return _isImmortal; }
  virtual bool IsAlive() const { return _isAlive; }
  virtual void OnAwake() {}
  virtual void DealDamage(int value, Team team, DamageParameters damageParameters = {});
  virtual void Heal(int value, Team team);
  virtual void ResetHP();

  void Kill();
  void SetImmortal(bool value) { _isImmortal = value; }

  // Player → the Enemy list, Enemy → the Player list (both live), Neitral → a fresh list of
  // both; a team whose list was never made reads as empty. Throws ArgumentOutOfRangeError
  // ("team") for any other value.
  static DamageableList GetAllEnemysOfTeam(Team team);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(Damageable, (Behaviour), (_team, _isImmortal, _maxHp, _events, Kill), (), ())

  // Lists by team, made on first use; a team's list lives once made.
  static std::map<Team, DamageableTeamList>& _Registry();

 private:
  bool _isAlive = false;
  int _hp = 0;
  Vector3 _ragdollDir;
  std::vector<Ref<DamagablesEffect>> _damagablesEffects;
  inline static std::unique_ptr<std::map<Team, DamageableTeamList>> _allDamagableByTeam;
  void SetHPWide(long long value);
};

using Team = Damageable::Team;

// The damageable a collider belongs to (on its object or its body's), or null.
Damageable* DamageableOf(Collider* c);

// Turns a hit's parameters into a reaction of its object.
class DamagablesEffect : public Behaviour {
 public:
  virtual void TakeDamage(int count, Team team, DamageParameters damageParameters) = 0;
  BOOST_DESCRIBE_CLASS(DamagablesEffect, (Behaviour), (), (), ())
};

}  // namespace aegis
