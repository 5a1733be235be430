/*
 * Keeps the current index of an upgrade asset and shows an arena's barricades to match. A purchase
 * goes from AddBarage through the container to UpgradeSO::SetCurrentUpgradeIndex, whose event
 * leads back to UpdateBarages. For that, Awake must build the container before OnEnable subscribes
 * to it. Start and level changes reach UpdateBarages through RestartBarages, which reads the
 * current level itself.
 */
#include <string>

#include "economy/SavingBarages.h"
#include "economy/StoredValues.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/services/Prefs.h"

namespace aegis {

// ---- UpgradeSO ----

IUpgrade* UpgradeSO::At(int index) const {
  if (index < 0 || index >= static_cast<int>(Upgrades.size())) return nullptr;
  return Upgrades[static_cast<std::size_t>(index)].get();
}

int UpgradeSO::CurrentUpgradeIndex() const { return ReadStoredInt(PrefsKey(), 0); }

IUpgrade* UpgradeSO::CurrentUpgrade() const { return At(CurrentUpgradeIndex()); }

void UpgradeSO::SetCurrentUpgradeIndex(int value) {
  // Stored before the event, so a listener that reads the index back sees the new one. The value
  // is not clamped: an index outside the list is stored and announced as null.
  Prefs::SetInt(PrefsKey(), value);
  _upgraded.Invoke(At(value));
}

// ---- SavingBarages ----

int SavingBarages::BoughtCount() { return ReadStoredInt(SaveKey, 0); }

void SavingBarages::Awake() {
  Instance = this;
  if (UpgradeSo)
    _container = UpgradeSo->GetContainer<BarragesUpgrade>();
  else
    Log::Error(GetName() + "/SavingBarages: no UpgradeSo; the bought count stands instead");
}

void SavingBarages::OnEnable() {
  GameLogic::LevelChanged.Add(this, &SavingBarages::RestartBarages);
  if (_container) _container->Upgraded.Add(this, &SavingBarages::UpdateBarages);
}

void SavingBarages::OnDisable() {
  GameLogic::LevelChanged.Remove(this, &SavingBarages::RestartBarages);
  if (_container) _container->Upgraded.Remove(this, &SavingBarages::UpdateBarages);
}

void SavingBarages::Start() {
  for (const Ref<Health>& h : Objects) {
    Health* health = h.get();
    if (!health) continue;
    // The lambda holds the handle rather than the raw pointer, so it can check that the object
    // still exists. The token is kept for OnDestroy to unsubscribe with.
    const Event<>::Token token = health->ReceiveDamage.Add([h] {
      if (Health* hit = h.get()) hit->gameObject->SetActive(false);
    });
    _hitTokens.emplace_back(h, token);
  }
  // Arenas are built after the level change that restores barricades, so a controller that
  // comes with its arena sets them up here.
  RestartBarages();
}

void SavingBarages::OnDestroy() {
  for (auto& [h, token] : _hitTokens)
    if (Health* health = h.get()) health->ReceiveDamage.Remove(token);
  _hitTokens.clear();
  // Destroying the container also removes its subscription from the upgrade asset, if that is
  // still loaded.
  _container.reset();
}

void SavingBarages::RestartBarages() {
  UpdateBarages(_container ? _container->CurrentUpgrade() : nullptr);
}

void SavingBarages::UpdateBarages(BarragesUpgrade* level) {
  // A level with BarragesCount 2 and 4 objects switches on indexes 0 and 1 and switches off 2 and
  // 3. Health is refilled on all of them, hidden ones included.
  const int standing = level ? level->BarragesCount : BoughtCount();
  for (std::size_t i = 0; i < Objects.size(); ++i) {
    Health* h = Objects[i].get();
    if (!h) continue;
    h->gameObject->SetActive(static_cast<int>(i) < standing);
    h->HP = h->MaxHP;
    h->isEmpty = false;
  }
}

void SavingBarages::AddBarage() {
  const int objects = static_cast<int>(Objects.size());
  // With 4 objects, 3 bought becomes 4, and 4 stays 4. The same number serves as the upgrade
  // index, so level 0 stands for none bought.
  int n = BoughtCount() + 1;
  if (n > objects) n = objects;
  // The bought count and the upgrade level agree even if the game is killed here.
  Prefs::WriteGroup barricade;
  Prefs::SetInt(SaveKey, n);
  if (_container)
    _container->SetCurrentUpgradeIndex(n);
  else
    UpdateBarages(nullptr);
}

void SavingBarages::OnValidate() {
  const UpgradeSO* so = UpgradeSo.get();
  if (!so) return;
  // Counts run from 0 to the number of objects, so 4 barricades need 5 levels. The report is keyed
  // by the asset's name, so controllers sharing one asset log it once.
  const std::size_t need = Objects.size() + 1;
  if (so->Upgrades.size() < need)
    ReportStoredOnce("SavingBarages:" + so->GetName(),
                     GetName() + "/SavingBarages: " + so->GetName() + " has " +
                         std::to_string(so->Upgrades.size()) + " upgrade levels for " +
                         std::to_string(Objects.size()) + " barricades; it needs " +
                         std::to_string(need) + " (one per count from 0)");
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::UpgradeSO);
AEGIS_REGISTER_CLASS(aegis::BarragesUpgrade);
AEGIS_REGISTER_CLASS(aegis::SavingBarages);
