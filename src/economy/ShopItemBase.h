// A shop data asset standing for one product or a ladder of them.
#pragma once

#include <memory>

#include "economy/Product.h"
#include "platform/assets/DataAsset.h"
#include "store/ISelected.h"

namespace aegis {

class ShopItemBase : public DataAsset, public IProduct {
 public:
  std::shared_ptr<ISelected> _selected;  // what the item stands for

  ISelected* Selected() const { return _selected.get(); }

  // Null when there is none to offer (an empty ladder).
  virtual aegis::Product* GetProduct() = 0;
  bool CanBuy() override = 0;
  bool IsUnlock() override = 0;
  bool TryBuy() override = 0;

  BOOST_DESCRIBE_CLASS(ShopItemBase, (DataAsset), (_selected), (), ())
};

class ShopItem : public ShopItemBase {
 public:
  aegis::Product Product;

  aegis::Product* GetProduct() override { return &Product; }
  bool CanBuy() override { return Product.CanBuy(); }
  bool IsUnlock() override { return Product.IsUnlock(); }
  bool TryBuy() override { return Product.TryBuy(); }

  void OnLoaded() override;

  BOOST_DESCRIBE_CLASS(ShopItem, (ShopItemBase), (Product), (), ())
};

}  // namespace aegis
