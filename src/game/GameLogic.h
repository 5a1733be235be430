// The one controller of a level run: prepares the current level, waits at the start popup,
// takes the first verdict, opens the end popups 3 s later, advances the persisted counters and
// restarts.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "camera/FollowTarget.h"
#include "game/IGenerator.h"
#include "game/LevelInfo.h"
#include "game/Player.h"
#include "game/RewardInGame.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace aegis {

class GameLogic : public Behaviour {
 public:
  inline static Ref<GameLogic> Instance;
  // Generators in the order they registered (on their creation). Never cleared while the game
  // runs; an engine reset (tests) empties it.
  inline static std::vector<GeneratorRef> IGenerators;
  // Raised by every level preparation.
  inline static Event<> LevelChanged;
  // Each verdict taken (win true / fail false) with the level's name; the app prints them.
  inline static Event<bool, const std::string&> VerdictGiven;

  Ref<FollowTarget> _camera;   // its target is set to the player
  Ref<aegis::Player> _player;  // may be absent

  bool IsPaused = false;  // a flag others test; it does not stop the clock
  Event<> Started;        // the start popup closed
  Event<> Ended;          // the verdict

  aegis::Player* Player() const { return _player.get(); }
  bool IsStarted() const { return _isStarted; }
  bool IsPlaying() const { return _isStarted && !IsPaused; }
  std::chrono::system_clock::time_point StartTime() const { return _startTime; }
  RewardInGame* Reward() const { return _reward.get(); }
  // The level the persisted counters select (null without a catalogue or a level).
  LevelInfo* CurrentLevel() const;
  // "TUTORIAL_COMPLETED" is 1.
  bool IsTutorialCompleted() const;
  void SetIsTutorialCompleted(bool value);

  void SetPause();
  void SetPauseSettings();
  void Restart();
  void NextLevel();
  void ClearLevel();
  void LevelWin();
  void LevelFail();
  // The delayed halves of the verdicts (3 s of scaled time later).
  void LevelWinPopup();
  void LevelFailPopup();

  void Awake() override;
  void Start() override;

  BOOST_DESCRIBE_CLASS(GameLogic, (Behaviour),
                       (_camera, _player, IsPaused, SetPause, SetPauseSettings, Restart, NextLevel,
                        ClearLevel, LevelWin, LevelFail, LevelWinPopup, LevelFailPopup),
                       (), ())

 private:
  void CheckCatalogue();
  void PrepareGame();
  void StartGame();
  std::string CurrentLevelName() const;

  bool _isStarted = false;
  unsigned _run = 0;  // counts StartGame calls: a start popup's close starts only its own run
  std::chrono::system_clock::time_point _startTime;
  std::unique_ptr<RewardInGame> _reward;
};

}  // namespace aegis
