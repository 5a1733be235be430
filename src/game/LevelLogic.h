// The current level and its finish point. The level is chosen from the persisted counters on
// every read, never cached.
#pragma once

#include "game/LevelInfo.h"
#include "platform/core/GameObject.h"

namespace aegis {

class LevelLogic : public Behaviour {
 public:
  inline static Ref<LevelLogic> Instance;

  LevelInfo* Info() const { return CurrentInfo(); }
  // The rule behind Info: the tutorial entry while the tutorial lasts, else the main entry at
  // LevelNumber (wrapped to 0, or moved to the first present entry, and stored back). Missing
  // tutorial entries are passed over and the tutorial index stored past them. Null when the
  // catalogue is missing or holds no level to play.
  static LevelInfo* CurrentInfo();

  // Null until a generator places the finish piece.
  Transform* FinishPoint() const { return _finishPoint.get(); }
  void SetFinishPoint(Transform* point) { _finishPoint = point; }

  void Awake() override { Instance = this; }

  BOOST_DESCRIBE_CLASS(LevelLogic, (Behaviour), (), (), ())

 private:
  Ref<Transform> _finishPoint;
};

}  // namespace aegis
