// A back-and-forth walk along points (offsets from the start position) while the level plays.
#pragma once

#include <optional>
#include <vector>

#include "combat/Health.h"
#include "platform/core/BoundEvent.h"

namespace aegis {

struct Point {
  Vector3 Position;  // offset from the start position
  Vector3 Forward{0.f, 0.f, -1.f};
};
BOOST_DESCRIBE_STRUCT(Point, (), (Position, Forward))

class MoveInPoints : public Behaviour {
 public:
  std::vector<Point> _points;
  bool _isLookAtWorldPoint = true;
  Vector3 _worldLookAtPoint{0.f, 1.f, 0.f};
  float _speed = 0.f;                  // units/s
  float _rotationSpeed = 1.f;          // degrees/s
  float _nextPathStepTolerate = 0.1f;  // arrival distance
  int _firstPointIndex = 0;
  bool _getHearestPoint = false;
  BoundEvent StartMove;
  std::optional<Vector3> _initPos;
  int _currentIndex = 0;
  int _side = 1;

  int CurrentIndex() const { return _currentIndex; }

  void Awake() override { _health = GetComponent<Health>(); }
  void Start() override;
  void FixedUpdate() override;

  BOOST_DESCRIBE_CLASS(MoveInPoints, (Behaviour),
                       (_points, _isLookAtWorldPoint, _worldLookAtPoint, _speed, _rotationSpeed,
                        _nextPathStepTolerate, _firstPointIndex, _getHearestPoint, StartMove),
                       (), ())

 private:
  Ref<Health> _health;
};

}  // namespace aegis
