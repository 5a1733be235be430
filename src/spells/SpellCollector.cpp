/*
 * Turns a queue of collected pickups into the weapon in use, plus one optional extra weapon from
 * an activate spell. TakePickup and the select calls lead through Select to SelectNormal, which
 * replaces the current weapon and listens to its ammunition. When that runs out, OnAmmo removes
 * the weapon together with the front pickup and may start the next one from the queue. _isUsing is
 * kept across weapon changes, so a replacement made during shooting starts shooting at once.
 */
#include "spells/SpellCollector.h"

#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "util/CollectionExtensions.h"

AEGIS_REGISTER_CLASS(aegis::SpellCollector);

namespace aegis {

void SpellCollector::Awake() { Config(); }

SpellsConfig* SpellCollector::Config() {
  // A failed load leaves _config empty, so the next call tries again; callers must handle null.
  if (SpellsConfig* c = _config.get()) return c;
  try {
    _config = ObjectConfig::GetConfig<SpellsConfig>();
  } catch (const ConfigError& e) {
    Log::Error(std::string("SpellCollector '") + GetName() + "': " + e.what());
  }
  return _config.get();
}

int SpellCollector::LocalTear() const {
  if (!_usingSpell) return 0;
  // With 5 pickups and a CraftCount of 3 this gives 2; it goes negative when fewer pickups are
  // held than the spell's count.
  return static_cast<int>(_spells.size()) - _usingSpell->CraftCount();
}

void SpellCollector::SetIsAutoChangeWeapon(bool value) {
  const bool was = _isAutoChangeWeapon;
  _isAutoChangeWeapon = value;
  if (value && was && !_spells.empty()) SetStartSpellOf(_spells.front());
}

// ---- weapons ----------------------------------------------------------------------------------

WeaponBase* SpellCollector::MakeWeapon(const SpellData& spell) {
  const SpellDataBase* data = spell.Data();
  WeaponBase* original = data ? data->WeaponBaseTemplate() : nullptr;
  if (!original) {
    Log::Error("SpellCollector '" + GetName() + "': spell '" + spell.Name() +
               "' has no weapon template");
    return nullptr;
  }
  WeaponBase* w = Instantiate(original, _weaponParent.get());
  if (!w) return nullptr;
  // Init must come before OnStartUse so that the weapon has its owner and spell. Callers subscribe
  // after this returns, so ammunition changes made during the setup do not reach the collector.
  w->Init(damageable.get(), spell);
  w->OnStartUse();
  return w;
}

void SpellCollector::DestroyWeapon(Ref<WeaponBase>& weapon, Event<int>::Token& token) {
  // Works on the caller's own fields. The handler is removed before the destruction, so the dying
  // weapon can no longer report ammunition; if the weapon is already gone, just the fields are
  // cleared.
  if (WeaponBase* w = weapon.get()) {
    w->OnBulletCountChange.Remove(token);
    Object::Destroy(w->gameObject);
  }
  weapon = nullptr;
  token = 0;
}

void SpellCollector::SelectNormal(const SpellData& spell) {
  if (WeaponBase* old = _selectedWeaponBase.get()) {
    old->OnEndUse();
    DestroyWeapon(_selectedWeaponBase, _selectedToken);
  }
  const SpellDataBase* data = spell.Data();
  _selectedWeaponTemplate = data ? data->WeaponBaseTemplate() : nullptr;
  WeaponBase* w = MakeWeapon(spell);
  _selectedWeaponBase = w;
  // Without a new weapon the slot stays empty and OnWeaponChange is not raised here.
  if (!w) return;
  _selectedToken = w->OnBulletCountChange.Add(
      [self = Ref<SpellCollector>(this), from = Ref<WeaponBase>(w)](int v) {
        if (SpellCollector* c = self.get()) c->OnAmmo(from.get(), v);
      });
  if (_isUsing) {
    w->StartShot();
    OnShot.Invoke(true);
  }
  OnWeaponChange.Invoke(w);
}

void SpellCollector::Select(const SpellData& spell) {
  // An activate spell does not take the main slot: the main weapon goes back to the start spell of
  // its element, and the spell gets a weapon of its own beside it.
  if (!spell.IsActivateSpell()) {
    SelectNormal(spell);
    return;
  }
  WeaponBase* current = _selectedWeaponBase.get();
  SpellsConfig* config = Config();
  if (!current || !config) {
    Log::Error("SpellCollector '" + GetName() + "': activate spell '" + spell.Name() +
               "' needs a current weapon");
    return;
  }
  // Read now, because SelectNormal below destroys the current weapon.
  const PickupType element = current->AttachedSpell().MainType();
  try {
    _usingSpell = config->GetStartSpell(element);
  } catch (const SpellConfigError& e) {
    // Nothing has been replaced yet at this point, so the current weapon stays in use.
    Log::Error("SpellCollector '" + GetName() + "': " + e.what());
    return;
  }
  SelectNormal(*_usingSpell);
  if (WeaponBase* extra = _activatedSpell.get()) {
    extra->OnEndUse();
    DestroyWeapon(_activatedSpell, _activatedToken);
  }
  WeaponBase* extra = MakeWeapon(spell);
  _activatedSpell = extra;
  if (!extra) return;
  _activatedToken = extra->OnBulletCountChange.Add(
      [self = Ref<SpellCollector>(this), from = Ref<WeaponBase>(extra)](int v) {
        if (SpellCollector* c = self.get()) c->OnActivatedAmmo(from.get(), v);
      });
  OnSetActiveSpell.Invoke(extra);
}

void SpellCollector::OnActivatedAmmo(WeaponBase* from, int value) {
  // Ignores shots that leave ammunition and late reports from an extra weapon that has been
  // replaced.
  if (value > 0 || !from || from != _activatedSpell.get()) return;
  DestroyWeapon(_activatedSpell, _activatedToken);
  OnSetActiveSpell.Invoke(nullptr);
}

// ---- pickups ----------------------------------------------------------------------------------

void SpellCollector::DropPickupAt(std::size_t index, const std::string& why) {
  if (index >= _spells.size()) return;
  // Copied before the erase, because the event needs the type afterwards.
  const PickupType t = _spells[index];
  Log::Error("SpellCollector '" + GetName() + "': " + why + "; the " + PickupTypeName(t) +
             " pickup is dropped");
  _spells.erase(_spells.begin() + static_cast<std::ptrdiff_t>(index));
  OnRemovePickup.Invoke(t);
}

bool SpellCollector::SetStartSpellOf(PickupType type) {
  SpellsConfig* config = Config();
  if (!config) return false;
  try {
    _usingSpell = config->GetStartSpell(type);
  } catch (const SpellConfigError&) {
    // Fails without a log line; StartFromQueue and TakePickup report the reason when they drop the
    // pickup.
    return false;
  }
  Select(*_usingSpell);
  return _selectedWeaponBase.get() != nullptr;
}

void SpellCollector::StartFromQueue() {
  // Ends because a pass either returns with a weapon or drops the front pickup.
  while (!_spells.empty() && !_selectedWeaponBase.get()) {
    if (SetStartSpellOf(_spells.front())) return;
    DropPickupAt(0, std::string("no usable start spell (базовый спелл для пикапа ") +
                        PickupTypeName(_spells.front()) + ")");
  }
}

void SpellCollector::TakePickup(PickupType type) {
  _spells.push_back(type);
  OnTakePickup.Invoke(type);
  if (!_isAutoChangeWeapon) return;
  SpellsConfig* config = Config();
  // The spell is matched to the front of the queue, not to the new pickup: the oldest one decides
  // the weapon.
  const SpellData* found = nullptr;
  if (config)
    for (const SpellData& s : config->StartSpells())
      if (s.MainType() == _spells.front()) {
        found = &s;
        break;
      }
  if (found) {
    _usingSpell = *found;
    if (_selectedWeaponBase.get()) {
      Select(*_usingSpell);
      // Fetched again because Select has just replaced the weapon. With a CraftCount of 1, the
      // second pickup in the queue is added as a synergy.
      if (WeaponBase* w = _selectedWeaponBase.get();
          w && _usingSpell && _usingSpell->CraftCount() < static_cast<int>(_spells.size()))
        w->AddSynergySpell(type);
    }
  }
  if (_selectedWeaponBase.get()) return;
  if (SetStartSpellOf(type)) return;
  // The new pickup cannot start a weapon: it leaves the queue again.
  for (std::size_t i = _spells.size(); i-- > 0;)
    if (_spells[i] == type) {
      // The search runs from the back so that the pickup just added goes: in a queue of A, B, A it
      // is index 2, not 0.
      DropPickupAt(i, std::string("no usable start spell (базовый спелл для пикапа ") +
                          PickupTypeName(type) + ")");
      break;
    }
}

void SpellCollector::OnAmmo(WeaponBase* from, int value) {
  if (!from || from != _selectedWeaponBase.get()) return;  // a replaced weapon's last shots
  if (value > 0) {
    OnWeaponShot.Invoke();
    return;
  }
  // The last pickup (size 1) is removed with full notice. With 3 in the queue the removal is
  // silent, 2 remain, and StartFromQueue can fill the slot that was just emptied.
  RemoveSpell(_spells.size() != 1);
  OnWeaponShot.Invoke();
  if (!_spells.empty() && _isAutoChangeWeapon) StartFromQueue();
}

void SpellCollector::RemoveSpell(bool isSilentRemove) {
  if (!_selectedWeaponBase.get()) return;
  DestroyWeapon(_selectedWeaponBase, _selectedToken);
  // _isUsing itself is left set, so the next selected weapon begins to shoot in SelectNormal.
  if (_isUsing && !isSilentRemove) OnShot.Invoke(false);
  _usingSpell.reset();
  _selectedWeaponTemplate = nullptr;
  // The weapon is paid for with the front pickup; a weapon selected with an empty queue costs
  // none.
  if (!_spells.empty()) {
    const PickupType first = _spells.front();
    _spells.erase(_spells.begin());
    OnRemovePickup.Invoke(first);
  }
  // An external spell may run out with an empty queue, which OnAmmo treats as silent; the flag
  // makes sure listeners still learn that the weapon is gone.
  if (!isSilentRemove || _isExternalSpell) OnWeaponChange.Invoke(nullptr);
  _isExternalSpell = false;
}

void SpellCollector::RemoveAllSpells() {
  const std::vector<PickupType> taken = _spells;
  // Cleared before the events, so handlers see an empty queue and RemoveSpell finds no pickup to
  // report a second time.
  _spells.clear();
  for (PickupType t : taken) OnRemovePickup.Invoke(t);
  RemoveSpell(false);
}

void SpellCollector::SetStartSpell() {
  SpellsConfig* config = Config();
  const SpellData* pick =
      config ? CollectionExtensions::RandomElement(config->StartSpells()) : nullptr;
  if (!pick) {
    Log::Error("SpellCollector '" + GetName() + "': there is no start spell to start with");
    return;
  }
  _usingSpell = *pick;
  Select(*_usingSpell);
}

void SpellCollector::SelectSpell(const SpellData& spell) {
  // Set before Select, and cleared when RemoveSpell takes the weapon away.
  _isExternalSpell = true;
  Select(spell);
}

void SpellCollector::InvokeActivatedSpell() {
  if (WeaponBase* extra = _activatedSpell.get()) extra->StartShot();
}

void SpellCollector::RemoveActivationSpell() {
  if (WeaponBase* extra = _activatedSpell.get()) Object::Destroy(extra->gameObject);
  _activatedSpell = nullptr;
}

void SpellCollector::StartUse() {
  WeaponBase* w = _selectedWeaponBase.get();
  // A repeated call does nothing, so listeners get one OnShot(true) per start.
  if (!w || _isUsing) return;
  w->StartShot();
  OnShot.Invoke(true);
  _isUsing = true;
}

void SpellCollector::EndUse() {
  WeaponBase* w = _selectedWeaponBase.get();
  if (!w || !_isUsing) return;
  w->EndShot();
  OnShot.Invoke(false);
  _isUsing = false;
}

}  // namespace aegis
