// A currency whose balance never goes above MaxCount.
#pragma once

#include "economy/Currency.h"

namespace aegis {

class LimitedCurrency : public Currency {
 public:
  int MaxCount = 0;

  void SetCount(int value) override;

  BOOST_DESCRIBE_CLASS(LimitedCurrency, (Currency), (MaxCount), (), ())
};

}  // namespace aegis
