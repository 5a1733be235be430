// The soft-coin payout of one level run; made afresh by GameLogic at every start.
#pragma once

namespace aegis {

class RewardInGame {
 public:
  int coinsCount = 0;  // multiplier of the payout

  // r × coinsCount for a uniform integer r in [minCountOfCoinsPerLevel, maxCountOfCoinsPerLevel)
  // of the economy settings; each call draws anew. An empty or inverted range pays 0 with an
  // error line.
  float CalculateScore() const;
  // Adds CalculateScore() to the soft coins.
  void Complete() const;
};

}  // namespace aegis
