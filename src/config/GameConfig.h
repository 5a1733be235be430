// The general configuration asset (Configs/GameConfig): player, economy, control and emoji
// parameters. Each record starts at its defaults; the asset overwrites what it stores.
#pragma once

#include "config/ConfigTypes.h"
#include "config/ObjectConfig.h"

namespace aegis {

class GameConfig : public ObjectConfig {
 public:
  struct EconomySettings {
    int minCountOfCoinsPerLevel = 1;  // the in-level reward draws its coins from min..max
    int maxCountOfCoinsPerLevel = 5;
    int bigCoinCoin = 5;  // no reader
    BOOST_DESCRIBE_CLASS(EconomySettings, (),
                         (minCountOfCoinsPerLevel, maxCountOfCoinsPerLevel, bigCoinCoin), (), ())
  };

  PlayerParameters player;
  EconomySettings economy;
  ControlParameters control;
  EmojyParameters emoji;

  BOOST_DESCRIBE_CLASS(GameConfig, (ObjectConfig), (player, economy, control, emoji), (), ())
};

}  // namespace aegis
