// A named integer balance kept in the preference store under "Currency." + the asset's name,
// with an event that reports each write as the signed difference it made.
#pragma once

#include <string>

#include "platform/assets/DataAsset.h"
#include "platform/core/Event.h"
#include "platform/ui/Sprite.h"

namespace aegis {

class Currency : public DataAsset {
 public:
  // Callback type of CountChanged: new balance minus old balance.
  using CurrencyDifferentChange = Event<int>::Callback;

  int StartCount = 0;  // the balance while nothing is stored
  Ref<Sprite> ShopIcon;
  Event<int> CountChanged;

  std::string PrefsKey() const { return "Currency." + GetName(); }

  virtual int Count() const;
  // Negative values store 0; the event fires on every write, a difference of 0 included.
  virtual void SetCount(int value);

  void InvokeCountChangeEvent(int different);

  BOOST_DESCRIBE_CLASS(Currency, (DataAsset), (StartCount, ShopIcon), (), ())
};

}  // namespace aegis
