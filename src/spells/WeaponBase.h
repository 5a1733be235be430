// What every spell weapon has: its owner, its spell, its ammunition and the shooting switch.
// Created from a spell's template and driven by the SpellCollector.
#pragma once

#include "damage/Damageable.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "spells/SpellData.h"

namespace aegis {

class WeaponBase : public Behaviour {
 public:
  bool UseCustomTearLevel = false;  // carried for callers
  int CustomTearLevel = 0;

  Event<int> OnBulletCountChange;  // the new count; never for an infinity-ammunition spell
  Event<> OnShot;

  Damageable* AttachedDamageable() const { return _onwerDamage.get(); }
  const SpellData& AttachedSpell() const { return _attachedSpell; }
  // The owner's team; Neitral once the owner is gone.
  Team CurrentTeam() const {
    const Damageable* d = _onwerDamage.get();
    return d ? d->CurrentTeam() : Team::Neitral;
  }
  bool IsShot() const { return _isShot; }
  int BulletCount() const { return _bulletCount; }
  // After the start load every write plays "Shot". For an infinity-ammunition spell nothing is
  // stored and no event raised; otherwise OnBulletCountChange(v), then the store.
  void SetBulletCount(int v);

  // Null when the spell's data is not of the class the weapon reads.
  virtual const StatBase* BaseStats() const = 0;
  virtual int SetStartBulletCount() const = 0;
  virtual void OnStartUse_Internal() {}
  virtual void OnEndUse() {}
  virtual void AddSynergySpell(PickupType) {}
  virtual void OnStartShot() = 0;
  virtual void OnEndShot() = 0;

  void Init(Damageable* ownedDamageable, const SpellData& attahcedSpell);
  // Loads the start ammunition, then OnStartUse_Internal.
  void OnStartUse();
  void StartShot();
  void EndShot();

  BOOST_DESCRIBE_CLASS(WeaponBase, (Behaviour), (UseCustomTearLevel, CustomTearLevel), (), ())

 protected:
  void InvokeShotEvent() { OnShot.Invoke(); }
  // A wait of `seconds` of game time for nesting in a routine; none at all waits one physics
  // step, so a delay of 0 never lets a loop spin within one step.
  Routine WaitDelay(float seconds);
  // One error line per weapon when its spell data is of the wrong class.
  void ReportBadData(const char* expected) const;

 private:
  int _bulletCount = 0;
  Ref<Damageable> _onwerDamage;
  SpellData _attachedSpell;
  bool _isInitBulletCount = false;
  bool _isShot = false;
  mutable bool _reportedBadData = false;
};

}  // namespace aegis
