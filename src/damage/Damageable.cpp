/*
 * Keeps hit points and the per-team registry of enabled damageables. Enabling adds an object to
 * its team's list before OnCreate is raised, and disabling removes it before OnDestroy. Hits and
 * heals are filtered by team first, then meet in SetHPWide, which clamps and raises the change
 * events. Death is decided afterwards, in DealDamage.
 */
#include "damage/Damageable.h"

#include <algorithm>
#include <limits>
#include <string>

#include "audio/SoundPlayer.h"
#include "platform/core/Log.h"
#include "util/Errors.h"

AEGIS_REGISTER_CLASS(aegis::Damageable);

namespace aegis {

namespace {
// Static because a live DamageableList keeps the address of what it is given; a temporary would
// leave it dangling.
const DamageableTeamList& Empty() {
  static const DamageableTeamList empty;
  return empty;
}
}  // namespace

// Map nodes stay put when another team is added, so live lists already handed out remain valid.
std::map<Team, DamageableTeamList>& Damageable::_Registry() {
  if (!_allDamagableByTeam)
    _allDamagableByTeam = std::make_unique<std::map<Team, DamageableTeamList>>();
  return *_allDamagableByTeam;
}

DamageableList Damageable::GetAllEnemysOfTeam(Team team) {
  const auto live = [](Team t) -> const DamageableTeamList& {
    if (!_allDamagableByTeam) return Empty();
    auto it = _allDamagableByTeam->find(t);
    return it == _allDamagableByTeam->end() ? Empty() : it->second;
  };
  switch (team) {
    case Team::Player:
      return DamageableList::Live(live(Team::Enemy));
    case Team::Enemy:
      return DamageableList::Live(live(Team::Player));
    case Team::Neitral: {
      DamageableTeamList both = live(Team::Player);
      const DamageableTeamList& enemies = live(Team::Enemy);
      both.items.insert(both.items.end(), enemies.items.begin(), enemies.items.end());
      both.transforms.insert(both.transforms.end(), enemies.transforms.begin(),
                             enemies.transforms.end());
      return DamageableList::Fresh(std::move(both));
    }
  }
  throw ArgumentOutOfRangeError("team", "no such team: " + std::to_string(static_cast<int>(team)));
}

void Damageable::Awake() {
  _damagablesEffects.clear();
  for (DamagablesEffect* e : GetComponents<DamagablesEffect>()) _damagablesEffects.emplace_back(e);
  ResetHP();
  OnAwake();
}

void Damageable::OnEnable() {
  DamageableTeamList& list = _Registry()[CurrentTeam()];
  list.items.push_back(this);
  list.transforms.push_back(transform);
  OnCreate.Invoke(this);
}

void Damageable::OnDisable() {
  // CurrentTeam must answer as it did in OnEnable, since only this one list is searched.
  DamageableTeamList& list = _Registry()[CurrentTeam()];
  auto it = std::find(list.items.begin(), list.items.end(), this);
  if (it != list.items.end()) {
    // The index comes from `it`, so the transform goes first: erasing from items invalidates `it`.
    // Removing the same index from both keeps them paired.
    list.transforms.erase(list.transforms.begin() + (it - list.items.begin()));
    list.items.erase(it);
  }
  OnDestroy.Invoke(this);
}

// Writes the fields directly, so a reset raises no events. It also makes a dead damageable alive
// again, which Heal does not.
void Damageable::ResetHP() {
  _isAlive = true;
  _hp = _maxHp;
}

void Damageable::SetHP(int value) { SetHPWide(value); }

void Damageable::SetHPWide(long long value) {
  if (value == _hp) return;
  const int max = MAXHp();
  // With a maximum of 10, 3 - 5 gives -2 and ends at 0, while 8 + 5 gives 13 and ends at 10.
  long long next = value > max ? max : (IsImmortal() ? max : value);
  next = std::max(next, 0LL);
  const int old = _hp;
  if (next < old) {
    TakeDamage.Invoke(static_cast<int>(old - next));
    OnTakeDamageGlobal.Invoke(this);
    _events.OnTakeDamage.Invoke();
  }
  _hp = static_cast<int>(next);
  OnHPChange.Invoke(_hp);
  OnTakeDamageGlobal.Invoke(this);
}

void Damageable::DealDamage(int value, Team team, DamageParameters damageParameters) {
  if (value < 0) {
    Log::Error("Damageable '" + GetName() + "': negative damage " + std::to_string(value) +
               " refused");
    return;
  }
  if (IsImmortal() || (team != Team::Neitral && team == _team)) return;
  const bool enemy = CurrentTeam() == Team::Enemy;
  if (enemy) SoundPlayer::PlaySoundFx("EnemyHit");
  // Effects may not add or remove effects; a destroyed one is skipped.
  for (std::size_t i = 0; i < _damagablesEffects.size(); ++i)
    if (DamagablesEffect* e = _damagablesEffects[i].get())
      e->TakeDamage(value, team, damageParameters);
  // Runs after the effects, so they still see the hit points from before the hit. A hit of 0
  // reaches them too, but changes nothing here.
  SetHPWide(static_cast<long long>(HP()) - value);
  if (HP() == 0 && IsAlive()) {
    if (enemy) SoundPlayer::PlaySoundFx("EnemyDie");
    OnDeath.Invoke();
    _events.OnDead.Invoke();
    OnDeathDamagable.Invoke(this);
    _isAlive = false;
  }
}

void Damageable::Heal(int value, Team team) {
  if (value < 0) {
    Log::Error("Damageable '" + GetName() + "': negative heal " + std::to_string(value) +
               " refused");
    return;
  }
  if (team != _team) return;
  // Reports the amount asked for, before clamping: a heal of 5 at 8 of 10 announces 5 and adds 2.
  OnHeal.Invoke(value);
  _events.OnHeal.Invoke();
  SetHPWide(static_cast<long long>(HP()) + value);
}

void Damageable::Kill() { DealDamage(HP(), Team::Neitral); }

}  // namespace aegis
