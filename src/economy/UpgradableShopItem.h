// A ladder of products bought one after the other; how many were bought is stored under
// "shop." + the asset's name. A stored count at or beyond the ladder's end (the ladder may have
// shrunk since) counts as bought out.
#pragma once

#include <string>
#include <vector>

#include "economy/ShopItemBase.h"

namespace aegis {

class UpgradableShopItem : public ShopItemBase {
 public:
  std::vector<aegis::Product> Products;

  std::string PrefsKey() const { return "shop." + GetName(); }
  int LastProductIndex() const;

  // Products[min(k, n - 1)]; null for an empty ladder.
  aegis::Product* GetProduct() override;
  bool CanBuy() override;
  bool IsUnlock() override;
  bool TryBuy() override;

  void OnLoaded() override;

  BOOST_DESCRIBE_CLASS(UpgradableShopItem, (ShopItemBase), (Products), (), ())

 private:
  bool BoughtOut() const;
};

}  // namespace aegis
