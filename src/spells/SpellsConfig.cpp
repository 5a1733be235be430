/*
 * Checks spell data as it loads and flattens recipes into lists of elements. Check() passes each
 * entry through its CheckStats(), which hands problems to a callback, then walks the spell
 * references to find loops. Its verdicts on _spells go into _broken, where IsUsable() reads them,
 * while the other two lists lose their refused entries. GetBasicElements() leaves spell references
 * to the recursive Expand(), which asks IsUsable() at each spell, so it relies on Check() having
 * run on the current _spells.
 */
#include "spells/SpellsConfig.h"

#include <string>

#include "platform/core/Log.h"
#include "spells/WeaponBase.h"

AEGIS_REGISTER_CLASS(aegis::SpellsConfig);
AEGIS_REGISTER_CLASS(aegis::CraftViaPickup);
AEGIS_REGISTER_CLASS(aegis::CraftViaSpell);
AEGIS_REGISTER_CLASS(aegis::SimpleSpellData);
AEGIS_REGISTER_CLASS(aegis::WaterData);
AEGIS_REGISTER_CLASS(aegis::WaterCascadeData);
AEGIS_REGISTER_CLASS(aegis::SteamData);
AEGIS_REGISTER_CLASS(aegis::MeteorData);
AEGIS_REGISTER_CLASS(aegis::LightingData);
AEGIS_REGISTER_CLASS(aegis::CirculImpulsData);
AEGIS_REGISTER_CLASS(aegis::LaserData);
AEGIS_REGISTER_CLASS(aegis::LightingAirStrikeData);

namespace aegis {

const char* PickupTypeName(PickupType t) {
  switch (t) {
    case PickupType::Water:
      return "Water";
    case PickupType::Fire:
      return "Fire";
    case PickupType::Lighting:
      return "Lighting";
  }
  // Reached for a number without an enumerator, such as a cast of 3, so callers can still build a
  // message from the result.
  return "?";
}

// ---- stats ------------------------------------------------------------------------------------

void SpellDataBase::CheckStats(const SpellProblem& report) const {
  // BaseStat() is virtual, so these shared checks read the _stats of whichever data class is being
  // checked.
  const StatBase& s = BaseStat();
  if (s._shotDelayInMiliSecond < 0)
    report("_stats._shotDelayInMiliSecond",
           "must be 0 or more, found " + std::to_string(s._shotDelayInMiliSecond));
  if (s._bulletCount < 0)
    report("_stats._bulletCount", "must be 0 or more, found " + std::to_string(s._bulletCount));
  if (s._damage < 0)
    report("_stats._damage", "must be 0 or more, found " + std::to_string(s._damage));
  // Written as a negated comparison so that NaN is refused too; a plain "<= 0" test would let it
  // pass.
  if (!(s._scaleMultiplay > 0.f))
    report("_stats._scaleMultiplay", "must be above 0, found " + std::to_string(s._scaleMultiplay));
  if (s._cubicDistance.x < 0.f || s._cubicDistance.y < 0.f)
    report("_stats._cubicDistance", "the range box cannot have a negative size");
}

void SteamData::CheckStats(const SpellProblem& report) const {
  // An override replaces the shared checks, so each one has to call them itself.
  SpellDataBase::CheckStats(report);
  if (_stats._lifetimeInMilisecond < 0) report("_stats._lifetimeInMilisecond", "must be 0 or more");
  if (_disposeTime < 0.f) report("_disposeTime", "must be 0 or more");
}

void MeteorData::CheckStats(const SpellProblem& report) const {
  SpellDataBase::CheckStats(report);
  // Both ends are refused: 0 and 90 fail, 45 passes, and NaN fails through the negation.
  if (!(_stats._angle > 0.f && _stats._angle < 90.f))
    report("_stats._angle", "a launch angle must lie between 0 and 90 degrees, found " +
                                std::to_string(_stats._angle));
  if (!(_stats._shotSpeed > 0.f))
    report("_stats._shotSpeed", "a meteor needs a speed above 0 to land");
  if (_stats._aoe < 0.f) report("_stats._aoe", "must be 0 or more");
}

void LightingAirStrikeData::CheckStats(const SpellProblem& report) const {
  SpellDataBase::CheckStats(report);
  if (_shotsCount < 0) report("_shotsCount", "must be 0 or more");
  if (_shotLifetimeInMiliseconds < 0) report("_shotLifetimeInMiliseconds", "must be 0 or more");
}

// ---- recipes ----------------------------------------------------------------------------------

namespace {

// The index is not checked here; callers pass only indices already known to lie inside `spells`.
std::string Describe(const std::vector<SpellData>& spells, int index) {
  return "_spells[" + std::to_string(index) + "] \"" +
         spells[static_cast<std::size_t>(index)].name + "\"";
}

// Appends the elements of spell `index`; `onPath` marks the spells being expanded, so a chain
// that comes back to one of them stops there. Depth is bounded by the number of spells.
void Expand(const SpellsConfig& config, int index, std::vector<char>& onPath,
            std::vector<PickupType>& out) {
  const auto& spells = config.Spells();
  if (index < 0 || index >= static_cast<int>(spells.size())) {
    Log::Error("SpellsConfig: recipe index " + std::to_string(index) + " is outside _spells (" +
               std::to_string(spells.size()) + " spells)");
    return;
  }
  // Only spells still being expanded count as a loop. After Check() every spell on a loop is
  // marked broken and never gets onto the path, so this guards configs that were not checked.
  if (onPath[static_cast<std::size_t>(index)]) {
    Log::Error("SpellsConfig: " + Describe(spells, index) + ": its recipe leads back to itself");
    return;
  }
  const SpellDataBase* data = spells[static_cast<std::size_t>(index)].Data();
  // A refused spell adds nothing and logs nothing here, but the rest of the outer recipe is still
  // expanded.
  if (!data || !config.IsUsable(index)) return;
  onPath[static_cast<std::size_t>(index)] = 1;
  // Depth first, in recipe order: if spell 0 is {Water, spell 1} and spell 1 is {Fire, Fire},
  // expanding 0 appends Water, Fire, Fire. An ingredient without a kind matches neither cast and
  // is skipped.
  for (const SpellCraft& k : data->Craft()) {
    if (auto* p = dynamic_cast<const CraftViaPickup*>(k.Mode()))
      out.push_back(p->PickupType);
    else if (auto* s = dynamic_cast<const CraftViaSpell*>(k.Mode()))
      Expand(config, s->SpellIndex, onPath, out);
  }
  // Unmarked on the way out so that a recipe may name the same spell twice; a mark left behind
  // would make the second use look like a loop.
  onPath[static_cast<std::size_t>(index)] = 0;
}

}  // namespace

std::optional<std::vector<PickupType>> SpellCraft::GetBasicElements() const {
  // The shared config is fetched only for a spell reference, so a pickup ingredient resolves
  // without one.
  if (dynamic_cast<const CraftViaSpell*>(Mode())) {
    const SpellsConfig* config = ObjectConfig::GetConfig<SpellsConfig>();
    if (!config) return std::nullopt;
    return GetBasicElements(*config);
  }
  if (auto* p = dynamic_cast<const CraftViaPickup*>(Mode()))
    return std::vector<PickupType>{p->PickupType};
  return std::nullopt;
}

std::optional<std::vector<PickupType>> SpellCraft::GetBasicElements(
    const SpellsConfig& config) const {
  if (auto* p = dynamic_cast<const CraftViaPickup*>(Mode()))
    return std::vector<PickupType>{p->PickupType};
  auto* s = dynamic_cast<const CraftViaSpell*>(Mode());
  if (!s) return std::nullopt;
  std::vector<PickupType> out;
  std::vector<char> onPath(config.Spells().size(), 0);
  // Bad references still give a list, possibly an empty one; nullopt is kept for an ingredient
  // that is not a spell reference or pickup.
  Expand(config, s->SpellIndex, onPath, out);
  return out;
}

// ---- the configuration ------------------------------------------------------------------------

const SpellData& SpellsConfig::GetStartSpell(PickupType mainType) const {
  // The result refers into _startSpells, so it must not be kept across a Check(), which replaces
  // that list's contents.
  for (const SpellData& s : _startSpells)
    if (s.MainType() == mainType) return s;
  throw SpellConfigError(std::string("базовый спелл для пикапа ") + PickupTypeName(mainType));
}

bool SpellsConfig::IsUsable(int spellIndex) const {
  if (spellIndex < 0 || spellIndex >= static_cast<int>(_spells.size())) return false;
  const auto i = static_cast<std::size_t>(spellIndex);
  // Entries without a verdict count as usable, which covers a config whose Check() has not run and
  // spells appended since.
  return i >= _broken.size() || !_broken[i];
}

int SpellsConfig::Check() {
  const std::string file = (path().empty() ? std::string("SpellsConfig") : path()) + ".json";
  int problems = 0;
  // Gathers all the problems of one entry before answering, so a designer sees them together.
  // Missing data ends it at once, as the later steps read through that pointer.
  const auto check = [&](const char* list, std::size_t i, const SpellData& s) {
    const std::string where = std::string(list) + "[" + std::to_string(i) + "] \"" + s.name + "\"";
    bool ok = true;
    const auto report = [&](const std::string& field, const std::string& message) {
      Log::Error(file + ": " + where + (field.empty() ? "" : ".") + field + ": " + message +
                 "; the spell is left out");
      ++problems;
      ok = false;
    };
    const SpellDataBase* data = s.Data();
    if (!data) {
      // A value the loader could not read was reported by it already.
      if (loadErrors() == 0) report("_spellData", "missing");
      return false;
    }
    if (!data->WeaponBaseTemplate()) report("_spellData._weaponBaseTemplate", "missing");
    data->CheckStats([&](const std::string& field, const std::string& message) {
      report("_spellData." + field, message);
    });
    // Only the range is tested here, and always against _spells, whichever list the entry is in.
    // Loops span several entries and are searched for below.
    for (std::size_t k = 0; k < data->Craft().size(); ++k) {
      auto* ref = dynamic_cast<const CraftViaSpell*>(data->Craft()[k].Mode());
      if (ref && (ref->SpellIndex < 0 || ref->SpellIndex >= static_cast<int>(_spells.size())))
        report("_spellData._craft[" + std::to_string(k) + "]._mode.SpellIndex",
               "index " + std::to_string(ref->SpellIndex) + " is outside _spells (" +
                   std::to_string(_spells.size()) + " spells)");
    }
    return ok;
  };

  // Rebuilt from nothing, so a repeated Check() forgets earlier verdicts.
  _broken.assign(_spells.size(), 0);
  for (std::size_t i = 0; i < _spells.size(); ++i) _broken[i] = !check("_spells", i, _spells[i]);
  // Recipes that lead back to their own spell: a walk from each spell over spell references,
  // with a visited set, so every spell is expanded at most once per walk.
  for (std::size_t i = 0; i < _spells.size(); ++i) {
    // `seen` need not hold the start spell, because reaching it again ends the walk. With 0 -> 1
    // -> 0, the walks from 0 and from 1 each report a loop, giving two problems. A spell 2 that
    // merely refers to 0 is not marked: its walk meets 0 again, finds it seen and runs out.
    std::vector<char> seen(_spells.size(), 0);
    std::vector<std::size_t> todo{i};
    bool cycle = false;
    while (!todo.empty() && !cycle) {
      const std::size_t at = todo.back();
      todo.pop_back();
      const SpellDataBase* data = _spells[at].Data();
      if (!data) continue;
      for (const SpellCraft& k : data->Craft()) {
        auto* ref = dynamic_cast<const CraftViaSpell*>(k.Mode());
        // A bad index was already reported by the check above; here it must be skipped before it
        // is used to index `seen`.
        if (!ref || ref->SpellIndex < 0 || ref->SpellIndex >= static_cast<int>(_spells.size()))
          continue;
        const auto next = static_cast<std::size_t>(ref->SpellIndex);
        if (next == i) {
          Log::Error(file + ": " + Describe(_spells, static_cast<int>(i)) +
                     "._spellData._craft: the recipe leads back to this spell through " +
                     Describe(_spells, static_cast<int>(at)) + "; the spell is left out");
          ++problems;
          cycle = true;
          break;
        }
        if (!seen[next]) {
          seen[next] = 1;
          todo.push_back(next);
        }
      }
    }
    if (cycle) _broken[i] = 1;
  }
  // These lists can be shortened because recipes index only _spells. The order of the survivors is
  // kept, which matters as GetStartSpell() takes the first match.
  for (auto* list : {&_startSpells, &_spellWithOutStart}) {
    const char* name = list == &_startSpells ? "_startSpells" : "_spellWithOutStart";
    std::vector<SpellData> kept;
    for (std::size_t i = 0; i < list->size(); ++i)
      if (check(name, i, (*list)[i])) kept.push_back((*list)[i]);
    *list = std::move(kept);
  }
  return problems;
}

}  // namespace aegis
