// An upgrade asset: its levels in order, the current index stored under "Upgrades." + the
// asset's name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy/UpgradeContainer.h"
#include "platform/assets/DataAsset.h"

namespace aegis {

class UpgradeSO : public DataAsset, public IUpgradeHolder {
 public:
  std::vector<std::shared_ptr<IUpgrade>> Upgrades;

  std::string PrefsKey() const { return "Upgrades." + GetName(); }

  IUpgrade* CurrentUpgrade() const override;
  int CurrentUpgradeIndex() const override;
  void SetCurrentUpgradeIndex(int value) override;
  Event<IUpgrade*>& Upgraded() override { return _upgraded; }

  // The level at `index`, null outside the list.
  IUpgrade* At(int index) const;

  BOOST_DESCRIBE_CLASS(UpgradeSO, (DataAsset), (Upgrades), (), ())

 private:
  Event<IUpgrade*> _upgraded;
};

}  // namespace aegis
