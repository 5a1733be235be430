// One level of the barricade upgrade: how many barricades stand.
#pragma once

#include "economy/UpgradeTypes.h"

namespace aegis {

class BarragesUpgrade : public IUpgrade {
 public:
  int BarragesCount = 0;

  BOOST_DESCRIBE_CLASS(BarragesUpgrade, (IUpgrade), (BarragesCount), (), ())
};

}  // namespace aegis
