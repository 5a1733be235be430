// Kills a fixed list of damageables (immortal ones survive).
#pragma once

#include <vector>

#include "damage/Damageable.h"

namespace aegis {

class DamagableKiller : public Behaviour {
 public:
  std::vector<Ref<Damageable>> _damagablesToKill;
  void Kill();
  BOOST_DESCRIBE_CLASS(DamagableKiller, (Behaviour), (_damagablesToKill, Kill), (), ())
};

}  // namespace aegis
