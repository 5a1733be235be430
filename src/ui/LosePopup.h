// Opened 3 s after a fail: says why, and restarts the same level by its button or, with
// _needExitTime, by itself after _exitTime seconds of real time. Either way the level restarts
// once.
#pragma once

#include "platform/core/Routine.h"
#include "ui/Popup.h"

namespace aegis {

class LosePopup : public Popup {
 public:
  bool _needExitTime = false;
  float _exitTime = 2.f;  // seconds of real time

  // Stops the timed restart, restarts the level, closes. Later calls do nothing.
  void RestartLevel();

  BOOST_DESCRIBE_CLASS(LosePopup, (Popup), (_needExitTime, _exitTime, RestartLevel), (), ())

 protected:
  void OnAwake() override {}
  void OnStart() override;

 private:
  Routine ExitAfterWait();

  RoutineHandle _exitRoutine;
  bool _restarted = false;
};

}  // namespace aegis
