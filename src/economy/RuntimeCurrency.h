// A currency held in memory only: it starts at StartCount at its first read in each run and
// accepts negative balances.
#pragma once

#include <optional>

#include "economy/Currency.h"

namespace aegis {

class RuntimeCurrency : public Currency {
 public:
  int Count() const override;
  void SetCount(int value) override;

  BOOST_DESCRIBE_CLASS(RuntimeCurrency, (Currency), (), (), ())

 private:
  mutable std::optional<int> _count;
};

}  // namespace aegis
