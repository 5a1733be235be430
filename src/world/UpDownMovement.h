// Bobs its object up and down around the height it had when enabled.
#pragma once

#include <cstdint>

#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "util/ExtendedMono.h"

namespace aegis {

class UpDownMovement : public ExtendedMono {
 public:
  enum class Direction : std::int32_t { Up = 0, Down = 1 };

  float _offset = 1.f;  // units above and below
  float _speed = 1.f;   // units per second
  bool _randomDelay = true;
  float _maxDelay = 3.f;  // seconds
  Direction _startDirection = Direction::Up;
  Ease _ease = Ease::Linear;
  float _initialPositionY = 0.f;

  void OnEnable() override;
  void OnDisable() override;

  BOOST_DESCRIBE_NESTED_ENUM(Direction, Up, Down)
  BOOST_DESCRIBE_CLASS(UpDownMovement, (ExtendedMono),
                       (_offset, _speed, _randomDelay, _maxDelay, _startDirection, _ease), (), ())

 private:
  void MoveUp();
  void MoveDown();
  void Begin();
  Tween _tween;
  RoutineHandle _delay;
};

}  // namespace aegis
