// A pre-placed win window: shows the level reward's multiplier and pays the level reward when
// the player goes on.
#pragma once

#include <vector>

#include "economy/RewardInGame.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/WindowObject.h"

namespace aegis {

class WInWindow : public WindowObject {
 public:
  RewardInGame* Reward = nullptr;  // the run's reward, owned by the game controller
  Ref<Text> CointsCount;
  // Set in the editor for the window's look; the code does not touch them.
  Ref<GameObject> doubleRew;
  std::vector<Ref<Image>> stars;
  std::vector<Ref<GameObject>> starParticles;
  Ref<Sprite> grayStar;
  Ref<Sprite> collectedStar;
  Ref<Text> levelNumber;

  void Initialize(RewardInGame* reward);
  // Logs "Invoke ADS".
  void DoubleReward();
  // "Click", Deactivate.
  void RestartLevel();
  // "Click", the reward paid (RewardInGame::Complete), Deactivate.
  void NextLevel();

  BOOST_DESCRIBE_CLASS(WInWindow, (WindowObject),
                       (CointsCount, doubleRew, stars, starParticles, grayStar, collectedStar,
                        levelNumber, DoubleReward, RestartLevel, NextLevel),
                       (), ())
};

}  // namespace aegis
