// The first level's lesson: while the tutorial is not completed it starts the level by itself,
// waits for the first enemy shot, slows time along its curve (the physics step alike, so the
// steps per real second stay) and gives normal time back at the player's first press, or when
// the level ends (the end popups come after seconds of game time).
#pragma once

#include "platform/core/BoundEvent.h"
#include "platform/core/Curve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace aegis {

class GameLogic;

class TutorialPlayer : public Behaviour {
 public:
  Curve _slowDown;          // real seconds → time scale; needs a key
  float StartDelay = 0.3f;  // game seconds between the first shot and the slow-down
  BoundEvent OnSlowDowned;  // the slow-down begins: the scene shows its hint
  BoundEvent Restore;       // normal time is back

  const Curve& SlowDown() const { return _slowDown; }
  bool IsRunning() const { return static_cast<bool>(_tutorial); }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(TutorialPlayer, (Behaviour), (_slowDown, StartDelay, OnSlowDowned, Restore),
                       (), ())

 private:
  Routine Play();
  Routine SlowDownRoutine(const Curve& c);
  void OnShot() { _greenLightFromGunShot = true; }
  void OnLevelEnded();
  void SetTime(float scale);
  void GiveTimeBack();
  static bool Completed();

  RoutineHandle _tutorial;
  float _startFixedDT = 0.f;  // 0 until the tutorial ran: nothing to give back
  bool _greenLightFromGunShot = false;
  bool _timeChanged = false;
  Ref<GameLogic> _game;  // whose Ended it listens to
};

}  // namespace aegis
