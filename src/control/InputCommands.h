// Commands the input readers execute. Rotate and move commands only carry their value: a scene
// component that wants it listens to Executed.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace aegis {

class ICommand : public Object {
 public:
  virtual void Execute() = 0;
};
BOOST_DESCRIBE_STRUCT(ICommand, (Object), ())

// Toggles the game's pause (pausing opens the pause popup).
class PauseResumeCommand final : public ICommand {
 public:
  void Execute() override;
  BOOST_DESCRIBE_CLASS(PauseResumeCommand, (ICommand), (), (), ())
};

class RotateCommand : public ICommand {
 public:
  float _angle = 0.f;
  Event<float> Executed;  // the angle executed with

  RotateCommand() = default;
  explicit RotateCommand(float angle) : _angle(angle) {}
  void Execute() override { Executed.Invoke(_angle); }
  void Execute(float angle) { Executed.Invoke(angle); }

  BOOST_DESCRIBE_CLASS(RotateCommand, (ICommand), (_angle), (), ())
};

class MoveCommand : public ICommand {
 public:
  Vector3 _movement;
  Event<const Vector3&> Executed;

  MoveCommand() = default;
  explicit MoveCommand(const Vector3& movement) : _movement(movement) {}
  void Execute() override { Executed.Invoke(_movement); }

  BOOST_DESCRIBE_CLASS(MoveCommand, (ICommand), (_movement), (), ())
};

}  // namespace aegis
