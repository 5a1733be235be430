// Input readers: components that map keys or touches to the commands placed in their command
// properties (by a scene's data or its code).
#pragma once

#include <memory>
#include <vector>

#include "control/InputCommands.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputTypes.h"
#include "platform/ui/PointerEvents.h"

namespace aegis {

class IInputReader {
 public:
  virtual ~IInputReader() = default;
  virtual std::shared_ptr<ICommand> GetStartGameCommand() const = 0;
  virtual void SetStartGameCommand(std::shared_ptr<ICommand> c) = 0;
  virtual std::shared_ptr<ICommand> GetPauseResumeCommand() const = 0;
  virtual void SetPauseResumeCommand(std::shared_ptr<ICommand> c) = 0;
};

#define AEGIS_INPUT_READER_COMMANDS                                                               \
  std::shared_ptr<ICommand> GetStartGameCommand() const override { return StartGameCommand; }     \
  void SetStartGameCommand(std::shared_ptr<ICommand> c) override { StartGameCommand = c; }        \
  std::shared_ptr<ICommand> GetPauseResumeCommand() const override { return PauseResumeCommand; } \
  void SetPauseResumeCommand(std::shared_ptr<ICommand> c) override { PauseResumeCommand = c; }

// Keys pressed this frame execute the command at the same place in the table; the quick-land
// key has none.
class KeyInputReader : public Behaviour, public IInputReader {
 public:
  KeyCode _startGameKey = KeyCode::Return;
  KeyCode _pauseResumeKey = KeyCode::Space;
  KeyCode _rotateLeftKey = KeyCode::LeftArrow;
  KeyCode _rotateRightKey = KeyCode::RightArrow;
  KeyCode _quickLandKey = KeyCode::DownArrow;
  std::shared_ptr<ICommand> StartGameCommand;
  std::shared_ptr<ICommand> PauseResumeCommand;
  std::shared_ptr<RotateCommand> RotateLeftCommand;
  std::shared_ptr<RotateCommand> RotateRightCommand;
  std::shared_ptr<ICommand> StopRotateCommand;  // never executed here
  AEGIS_INPUT_READER_COMMANDS

  void Start() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(KeyInputReader, (Behaviour),
                       (_startGameKey, _pauseResumeKey, _rotateLeftKey, _rotateRightKey,
                        _quickLandKey, StartGameCommand, PauseResumeCommand, RotateLeftCommand,
                        RotateRightCommand, StopRotateCommand),
                       (), ())

 private:
  std::vector<KeyCode> _keys;
  std::vector<std::shared_ptr<ICommand>> _commands;
};

// A double tap (presses at most _doubleClickTime apart) while the game plays executes the
// pause-resume command.
class TouchInputReader : public Behaviour, public IInputReader {
 public:
  float _tapMaxDistance = 0.1f;                // pixels
  float _doubleClickTime = 0.2f;               // seconds
  std::shared_ptr<ICommand> StartGameCommand;  // kept only
  std::shared_ptr<ICommand> PauseResumeCommand;
  AEGIS_INPUT_READER_COMMANDS

  const Vector2& LastPosition() const { return _lastPosition; }
  void SendStartOrPauseCommand();
  virtual void OnPointerDown();

  void Update() override;

  BOOST_DESCRIBE_CLASS(TouchInputReader, (Behaviour),
                       (_tapMaxDistance, _doubleClickTime, StartGameCommand, PauseResumeCommand),
                       (), ())

 protected:
  Vector2 _lastPosition;
  // Far in the past: the first tap after loading is never the second of a pair.
  float _lastClickTime = -1e9f;
};

// Sideways (or up-down, by the configured control type) swipes execute the rotate commands
// with the swipe's angle; the release executes the stop command; a press that stays still
// executes the start-or-pause command once.
class SwipeInputReader : public TouchInputReader {
 public:
  float _swipeMinDistance = 12.f;  // pixels
  std::shared_ptr<RotateCommand> RotateLeftCommand;
  std::shared_ptr<RotateCommand> RotateRightCommand;
  std::shared_ptr<ICommand> StopRotateCommand;

  void OnPointerDown() override;
  void Update() override;

  BOOST_DESCRIBE_CLASS(SwipeInputReader, (TouchInputReader),
                       (_swipeMinDistance, RotateLeftCommand, RotateRightCommand,
                        StopRotateCommand),
                       (), ())

 private:
  void HeldStep();
  bool _stillSent = false;  // this press already sent its start-or-pause
};

class TouchPanel : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool isDown = false;
  void OnPointerDown(const PointerEventData&) override { isDown = true; }
  void OnPointerUp(const PointerEventData&) override { isDown = false; }
  BOOST_DESCRIBE_CLASS(TouchPanel, (Behaviour), (isDown), (), ())
};

}  // namespace aegis
