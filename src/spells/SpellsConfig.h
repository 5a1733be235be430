// Every spell and the start spell of each element, from "Configs/SpellsConfig".
//
// Checked when loaded; each problem is one error line naming the file, the spell and the field:
// a spell without data (unless the loader already reported the value) or weapon template, stats a
// weapon cannot use, a recipe index outside _spells or a recipe that leads back to its own spell. A
// broken start spell is left out, so its element has no weapon; a broken entry of _spells stays in
// place (recipes count by index) but adds no elements to recipes.
#pragma once

#include <stdexcept>
#include <vector>

#include "config/ObjectConfig.h"
#include "spells/SpellData.h"

namespace aegis {

// No start spell for an element; the message is the designer-facing one.
class SpellConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SpellsConfig : public ObjectConfig {
 public:
  std::vector<SpellData> _startSpells;
  std::vector<SpellData> _spells;
  std::vector<SpellData> _spellWithOutStart;  // designer list
  bool _isInitStartSpell = false;             // designer flag

  const std::vector<SpellData>& StartSpells() const { return _startSpells; }
  const std::vector<SpellData>& Spells() const { return _spells; }
  // The first start spell of that element; throws SpellConfigError
  // ("базовый спелл для пикапа " + element name) when there is none.
  const SpellData& GetStartSpell(PickupType mainType) const;
  // False for an entry of _spells the load check refused (and for any index outside).
  bool IsUsable(int spellIndex) const;

  // The load check; also for configs made in code. Returns the number of problems.
  int Check();
  void OnLoaded() override { Check(); }

  BOOST_DESCRIBE_CLASS(SpellsConfig, (ObjectConfig),
                       (_startSpells, _spells, _spellWithOutStart, _isInitStartSpell), (), ())

 private:
  std::vector<char> _broken;  // by index of _spells
};

}  // namespace aegis
