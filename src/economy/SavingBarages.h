// The barricades of an arena: bought one at a time (the count persists under "BARAGES_COUNT"),
// switched on by the current level of the barricade upgrade at every level preparation, at full
// health, and switched off at the first hit they take.
#pragma once

#include <memory>
#include <vector>

#include "combat/Health.h"
#include "economy/BarragesUpgrade.h"
#include "economy/UpgradeSO.h"
#include "platform/core/GameObject.h"

namespace aegis {

class SavingBarages : public Behaviour {
 public:
  static constexpr const char* SaveKey = "BARAGES_COUNT";
  inline static Ref<SavingBarages> Instance;  // the last one created

  Ref<UpgradeSO> UpgradeSo;
  std::vector<Ref<Health>> Objects;  // in the order they are switched on

  // Barricades bought (stored count), whatever controller is live.
  static int BoughtCount();
  // One more barricade, up to the number of objects; the new one stands at once and every
  // standing one is healed.
  void AddBarage();
  void RestartBarages();
  // Shows the first level->BarragesCount barricades at full health. Without a level for the
  // current index (a list shorter than the objects) the stored count stands instead.
  void UpdateBarages(BarragesUpgrade* level);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  void OnValidate() override;

  BOOST_DESCRIBE_CLASS(SavingBarages, (Behaviour), (UpgradeSo, Objects, AddBarage, RestartBarages),
                       (), ())

 private:
  std::unique_ptr<UpgradeContainer<BarragesUpgrade>> _container;
  std::vector<std::pair<Ref<Health>, Event<>::Token>> _hitTokens;
};

}  // namespace aegis
