// The scene's Params as combat reads them; a scene without one plays with the defaults.
#pragma once

#include "game/Params.h"

namespace aegis::CombatParams {

inline float bulletAutodestroyTime() {
  return Params::Instance ? Params::Instance->bulletAutodestroyTime : 6.f;
}
inline int fakeWinChance() { return Params::Instance ? Params::Instance->fakeWinChance : 27; }
inline bool isFireBySequence() {
  return Params::Instance ? Params::Instance->isFireBySequence : true;
}

}  // namespace aegis::CombatParams
