// A volley definition: one bullet per pattern, in list order.
#pragma once

#include <vector>

#include "combat/CombatTypes.h"
#include "platform/assets/DataAsset.h"

namespace aegis {

class WeaponInfo : public DataAsset {
 public:
  std::vector<BulletPattern> BulletsPerShot;

  BOOST_DESCRIBE_CLASS(WeaponInfo, (DataAsset), (BulletsPerShot), (), ())
};

}  // namespace aegis
