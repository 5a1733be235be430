// Turns collected element pickups into weapons on a fighter. Pickups queue in the order taken;
// the oldest decides the current weapon (the start spell of its element). A weapon lives as long
// as its ammunition; when it runs dry the oldest pickup is used up and the next one's weapon
// takes over. While the owner holds the fire control, every new weapon starts shooting at once.
// An activate spell becomes a one-off extra weapon beside the current one.
//
// A pickup whose element has no usable start spell is taken out of the queue again (one error
// line; OnRemovePickup follows its OnTakePickup). Events are raised over a snapshot, so
// listeners may subscribe and unsubscribe while one runs.
#pragma once

#include <optional>
#include <vector>

#include "damage/Damageable.h"
#include "platform/core/Event.h"
#include "spells/SpellsConfig.h"
#include "spells/WeaponBase.h"

namespace aegis {

class SpellCollector : public Behaviour {
 public:
  std::vector<PickupType> _spells;  // oldest first
  Ref<Transform> _weaponParent;
  Ref<Damageable> damageable;
  bool _isAutoChangeWeapon = true;
  Ref<SpellsConfig> _config;  // "Configs/SpellsConfig" unless set before creation

  Event<> OnWeaponShot;
  Event<bool> OnShot;  // true: started shooting, false: stopped
  Event<WeaponBase*> OnWeaponChange;
  Event<PickupType> OnTakePickup;
  Event<PickupType> OnRemovePickup;
  Event<WeaponBase*> OnSetActiveSpell;

  // Collected pickups minus the recipe length of the spell in use; 0 without one.
  int LocalTear() const;
  bool IsAutoChangeWeapon() const { return _isAutoChangeWeapon; }
  // Writing true while already true re-selects the oldest pickup's start weapon (when there is
  // a pickup); writing true while false only sets the flag.
  void SetIsAutoChangeWeapon(bool value);
  WeaponBase* SelectedWeaponBase() const { return _selectedWeaponBase.get(); }
  WeaponBase* ActivatedWeapon() const { return _activatedSpell.get(); }
  const SpellData* UsingSpell() const { return _usingSpell ? &*_usingSpell : nullptr; }
  bool IsUsing() const { return _isUsing; }

  void TakePickup(PickupType spell);
  // A random start spell.
  void SetStartSpell();
  // A weapon chosen from outside; the spell in use stays as it was.
  void SelectSpell(const SpellData& spell);
  void InvokeActivatedSpell();
  void RemoveActivationSpell();
  void RemoveAllSpells();
  void StartUse();
  void EndUse();

  void Awake() override;

  BOOST_DESCRIBE_CLASS(SpellCollector, (Behaviour),
                       (_spells, _weaponParent, damageable, _isAutoChangeWeapon, TakePickup,
                        StartUse, EndUse, SetStartSpell, InvokeActivatedSpell,
                        RemoveActivationSpell, RemoveAllSpells),
                       (), ())

 private:
  SpellsConfig* Config();
  void Select(const SpellData& spell);
  void SelectNormal(const SpellData& spell);
  // The start spell of `type` becomes current; false (one error line) when it cannot.
  bool SetStartSpellOf(PickupType type);
  // From the front of the queue until a weapon is current; dropping pickups that fail.
  void StartFromQueue();
  void DropPickupAt(std::size_t index, const std::string& why);
  void RemoveSpell(bool isSilentRemove);
  WeaponBase* MakeWeapon(const SpellData& spell);
  void DestroyWeapon(Ref<WeaponBase>& weapon, Event<int>::Token& token);
  void OnAmmo(WeaponBase* from, int value);
  void OnActivatedAmmo(WeaponBase* from, int value);

  bool _isUsing = false;
  bool _isExternalSpell = false;
  std::optional<SpellData> _usingSpell;
  Ref<WeaponBase> _selectedWeaponBase;
  Ref<WeaponBase> _selectedWeaponTemplate;
  Ref<WeaponBase> _activatedSpell;
  Event<int>::Token _selectedToken = 0;
  Event<int>::Token _activatedToken = 0;
};

}  // namespace aegis
