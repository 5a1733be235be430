// The level's civilians, which the fire director picks its targets from.
#pragma once

#include <vector>

#include "combat/CivilHuman.h"

namespace aegis {

class PlayerStats : public Behaviour {
 public:
  Ref<Transform> civilsHumansHolder;
  std::vector<Ref<CivilHuman>>
      civilsHumans;  // the holder's direct children, before the first frame

  void Start() override;

  BOOST_DESCRIBE_CLASS(PlayerStats, (Behaviour), (civilsHumansHolder), (), ())
};

}  // namespace aegis
