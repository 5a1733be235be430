// The level payout lives with the economy; the game controller includes it from here.
#pragma once

#include "economy/RewardInGame.h"
