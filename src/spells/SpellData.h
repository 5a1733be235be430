// Spells as designers write them: a name, an icon, an element, and a data record of one of the
// classes below (a weapon template, a recipe and the weapon's numbers).
//
// "$type" values of the polymorphic fields:
//   SpellData._spellData  SimpleSpellData, WaterData, WaterCascadeData, SteamData, MeteorData,
//                         LightingData, CirculImpulsData, LaserData, LightingAirStrikeData
//   SpellCraft._mode      CraftViaPickup {"PickupType": "Fire"}, CraftViaSpell {"SpellIndex": 2}
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/Object.h"
#include "platform/ui/Sprite.h"
#include "spells/SpellTypes.h"

namespace aegis {

class SpellsConfig;
class WeaponBase;

// An ingredient of a recipe.
class ISpellCraft : public Object {
 public:
  BOOST_DESCRIBE_CLASS(ISpellCraft, (Object), (), (), ())
};

// One pickup of an element.
class CraftViaPickup : public ISpellCraft {
 public:
  ::aegis::PickupType PickupType = ::aegis::PickupType::Water;
  BOOST_DESCRIBE_CLASS(CraftViaPickup, (ISpellCraft), (PickupType), (), ())
};

// The spell at this index of SpellsConfig's _spells, with its whole recipe.
class CraftViaSpell : public ISpellCraft {
 public:
  int SpellIndex = 0;
  BOOST_DESCRIBE_CLASS(CraftViaSpell, (ISpellCraft), (SpellIndex), (), ())
};

struct SpellCraft {
  std::shared_ptr<ISpellCraft> _mode;

  const ISpellCraft* Mode() const { return _mode.get(); }
  // The elements this ingredient stands for, in recipe order with duplicates; nothing when the
  // ingredient has no kind. Spell references are followed through the loaded SpellsConfig
  // (or `config`); a reference outside the list or back into its own chain logs one error line
  // and adds nothing.
  std::optional<std::vector<PickupType>> GetBasicElements() const;
  std::optional<std::vector<PickupType>> GetBasicElements(const SpellsConfig& config) const;
};
BOOST_DESCRIBE_STRUCT(SpellCraft, (), (_mode))

// Reports one problem of a field (path below the data record, message).
using SpellProblem = std::function<void(const std::string& field, const std::string& message)>;

class SpellDataBase : public Object {
 public:
  std::vector<SpellCraft> _craft;
  Ref<WeaponBase> _weaponBaseTemplate;

  const std::vector<SpellCraft>& Craft() const { return _craft; }
  WeaponBase* WeaponBaseTemplate() const { return _weaponBaseTemplate.get(); }
  virtual const StatBase& BaseStat() const = 0;
  // Numbers a weapon cannot work with.
  virtual void CheckStats(const SpellProblem& report) const;

  BOOST_DESCRIBE_CLASS(SpellDataBase, (Object), (_craft, _weaponBaseTemplate), (), ())
};

// Spell data with its own stats kind T (StatBase or derived).
template <class T>
class SpellDataBaseOf : public SpellDataBase {
 public:
  T _stats;
  const T& Stats() const { return _stats; }
  const StatBase& BaseStat() const override { return _stats; }
  BOOST_DESCRIBE_CLASS(SpellDataBaseOf, (SpellDataBase), (_stats), (), ())
};

class SimpleSpellData : public SpellDataBaseOf<StatBase> {
 public:
  BOOST_DESCRIBE_CLASS(SimpleSpellData, (SpellDataBaseOf<StatBase>), (), (), ())
};

class WaterData : public SpellDataBaseOf<WaterStat> {
 public:
  BOOST_DESCRIBE_CLASS(WaterData, (SpellDataBaseOf<WaterStat>), (), (), ())
};

class WaterCascadeData : public WaterData {
 public:
  BOOST_DESCRIBE_CLASS(WaterCascadeData, (WaterData), (), (), ())
};

class SteamData : public SpellDataBaseOf<SteamStat> {
 public:
  float _disposeTime = 0.f;  // seconds from the first contact to the cloud's end
  float DisposeTime() const { return _disposeTime; }
  void CheckStats(const SpellProblem& report) const override;
  BOOST_DESCRIBE_CLASS(SteamData, (SpellDataBaseOf<SteamStat>), (_disposeTime), (), ())
};

class MeteorData : public SpellDataBaseOf<MeteorStats> {
 public:
  void CheckStats(const SpellProblem& report) const override;
  BOOST_DESCRIBE_CLASS(MeteorData, (SpellDataBaseOf<MeteorStats>), (), (), ())
};

class LightingData : public SpellDataBaseOf<LightingStat> {
 public:
  float _maxDistanceToRicochet = 0.f;
  float MAXDistanceToRicochet() const { return _maxDistanceToRicochet; }
  BOOST_DESCRIBE_CLASS(LightingData, (SpellDataBaseOf<LightingStat>), (_maxDistanceToRicochet), (),
                       ())
};

class CirculImpulsData : public SpellDataBaseOf<StatBase> {
 public:
  Curve _sizeMultiplyOverLifetime;  // scale factor over the covered share of the distance
  const Curve& SizeMultiplyOverLifetime() const { return _sizeMultiplyOverLifetime; }
  BOOST_DESCRIBE_CLASS(CirculImpulsData, (SpellDataBaseOf<StatBase>), (_sizeMultiplyOverLifetime),
                       (), ())
};

class LaserData : public SpellDataBaseOf<StatBase> {
 public:
  BOOST_DESCRIBE_CLASS(LaserData, (SpellDataBaseOf<StatBase>), (), (), ())
};

class LightingAirStrikeData : public SpellDataBaseOf<StatBase> {
 public:
  int _shotLifetimeInMiliseconds = 0;
  int _shotsCount = 0;
  float ShotLifetime() const { return static_cast<float>(_shotLifetimeInMiliseconds) / 1000.f; }
  int ShotsCount() const { return _shotsCount; }
  void CheckStats(const SpellProblem& report) const override;
  BOOST_DESCRIBE_CLASS(LightingAirStrikeData, (SpellDataBaseOf<StatBase>),
                       (_shotLifetimeInMiliseconds, _shotsCount), (), ())
};

struct SpellData {
  std::string name;
  Ref<Sprite> _icon;
  PickupType _mainType = PickupType::Water;
  std::shared_ptr<SpellDataBase> _spellData;
  bool _isInfinityAmmo = false;
  bool _isActivateSpell = false;

  const std::string& Name() const { return name; }
  Sprite* Icon() const { return _icon.get(); }
  PickupType MainType() const { return _mainType; }
  const SpellDataBase* Data() const { return _spellData.get(); }
  const std::shared_ptr<SpellDataBase>& DataPtr() const { return _spellData; }
  bool IsInfinityAmmo() const { return _isInfinityAmmo; }
  bool IsActivateSpell() const { return _isActivateSpell; }
  // The number of pickups the spell consumes: its recipe's length.
  int CraftCount() const { return _spellData ? static_cast<int>(_spellData->Craft().size()) : 0; }
};
BOOST_DESCRIBE_STRUCT(SpellData, (),
                      (name, _icon, _mainType, _spellData, _isInfinityAmmo, _isActivateSpell))

}  // namespace aegis
