/*
 * Looks up LevelLogic lazily and keeps it, searching again once the reference is empty.
 */
#include "game/Generator.h"

namespace aegis {

LevelLogic* Generator::Logic() {
  if (!_logic) {
    if (LevelLogic* live = LevelLogic::Instance.get())
      _logic = live;
    else
      _logic = GetComponent<LevelLogic>();
  }
  return _logic.get();
}

}  // namespace aegis
