// The soft-coin payout of one level run; made afresh by GameLogic at every start. Its payout
// rule arrives with the economy.
#pragma once

namespace aegis {

class RewardInGame {
 public:
  int coinsCount = 0;  // multiplier of the payout
};

}  // namespace aegis
