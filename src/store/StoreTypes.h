// How a store item is unlocked, and the categories of store items. A category's name is part
// of every stored key of its items.
#pragma once

#include <string>

#include "platform/core/Reflection.h"

namespace aegis {

enum class LockType : int {
  None = 0,                        // free
  ADS = 1,                         // paid with priceValue soft coins, like Crystals
  Crystals = 2,                    // paid with priceValue soft coins
  LevelProgressCount = 3,          // counted through StoreBaseHandler::GetContainerInJob
  LevelProgressCountNotStore = 4,  // counted through StoreBaseHandler::CheckProgressVisual
};
BOOST_DESCRIBE_ENUM(LockType, None, ADS, Crystals, LevelProgressCount, LevelProgressCountNotStore)

enum class LockedElement : int { Player = 0, Theme = 1 };
BOOST_DESCRIBE_ENUM(LockedElement, Player, Theme)

// "Player", "Theme".
std::string LockedElementName(LockedElement e);

}  // namespace aegis
