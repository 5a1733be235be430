// Tells the level's camera rig what happens in a run, as bound events a scene wires to its
// camera parts: a level was prepared, the run started, a civilian or an enemy died (while the
// run lasts, the death that ends it included), the run was won or lost. It also aims the rig's
// CameraManager at each new level's shield.
#pragma once

#include "camera/CameraManager.h"
#include "platform/core/BoundEvent.h"

namespace aegis {

class Game;
class GameLogic;

class LevelCameraCues : public Behaviour {
 public:
  Ref<CameraManager> _manager;
  BoundEvent OnLevelPrepared;
  BoundEvent OnStarted;
  BoundEvent OnCivilianDied;
  BoundEvent OnEnemyDied;
  BoundEvent OnWin;
  BoundEvent OnFail;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;

  BOOST_DESCRIBE_CLASS(LevelCameraCues, (Behaviour),
                       (_manager, OnLevelPrepared, OnStarted, OnCivilianDied, OnEnemyDied, OnWin,
                        OnFail),
                       (), ())

 private:
  void SubscribeStarted();
  void Prepared() { OnLevelPrepared.Invoke(); }
  void RunStarted() { OnStarted.Invoke(); }
  void Verdict(bool win, const std::string& level);
  int DeadCivilians() const;
  int DeadEnemies() const;

  Ref<GameLogic> _game;
  Ref<Game> _arena;  // the fight whose shield the rig follows
  int _dead = 0;
  int _deadEnemies = 0;
  bool _wasStarted = false;  // at the last LateUpdate: the death that ends a run still counts
};

}  // namespace aegis
