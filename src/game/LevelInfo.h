// One level: the pieces it is assembled from and its fog. The asset's name is the level name
// that analytics receives.
#pragma once

#include <vector>

#include "game/GameElement.h"
#include "platform/assets/DataAsset.h"
#include "platform/core/Color.h"

namespace aegis {

class LevelInfo : public DataAsset {
 public:
  // No fields; kept so that level files may carry the record.
  struct PlayerSettings {
    BOOST_DESCRIBE_CLASS(PlayerSettings, (), (), (), ())
  };
  struct FogSettings {
    bool enabled = false;
    Color color{0.f, 0.f, 0.f, 0.f};
    float startDistance = 0.f;  // world units from the camera
    float endDistance = 0.f;
    BOOST_DESCRIBE_CLASS(FogSettings, (), (enabled, color, startDistance, endDistance), (), ())
  };

  bool isTutorial = false;  // nothing reads it
  float distance = 50.f;    // level length along z; random-order building stops there
  PlayerSettings player;
  bool randomOrder = true;  // false: gameElements in list order
  Ref<GameElement> startElement;
  Ref<GameElement> finishElement;
  std::vector<Ref<GameElement>> gameElements;
  FogSettings fog;

  BOOST_DESCRIBE_CLASS(LevelInfo, (DataAsset),
                       (isTutorial, distance, player, randomOrder, startElement, finishElement,
                        gameElements, fog),
                       (), ())
};

}  // namespace aegis
