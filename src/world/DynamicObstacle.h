// Kinematic obstacles that travel a path driven by one value in [0, 1]: the obstacle owns the
// value and advances it every physics step, a pluggable moving type turns it into a pose.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

enum class AutoModeLoopType { PingPong = 0, Repeat = 1 };
BOOST_DESCRIBE_ENUM(AutoModeLoopType, PingPong, Repeat)

class DynamicObstacle;

class DynamicMovingType : public Object {
 public:
  Rigidbody* Handler() const { return _handler.get(); }
  DynamicObstacle* Target() const { return _target.get(); }
  bool IsInitFor(const Rigidbody* handler) const { return _isInit && _handler.get() == handler; }

  // Only the first call counts.
  void Init(Rigidbody* handler, DynamicObstacle* executor);
  virtual void OnInit() {}
  virtual void Update(float normalValue) = 0;

 private:
  Ref<Rigidbody> _handler;
  Ref<DynamicObstacle> _target;
  bool _isInit = false;
};
BOOST_DESCRIBE_STRUCT(DynamicMovingType, (Object), ())

// The path value at which the body's starting position lies.
class IInverseValue {
 public:
  virtual ~IInverseValue() = default;
  virtual float GetValue() const = 0;
};

// Slides along a straight segment whose ends are offsets from the starting position.
class Moving : public DynamicMovingType, public IInverseValue {
 public:
  Vector3 _min;
  Vector3 _max;

  void OnInit() override;
  void Update(float t) override;
  float GetValue() const override;
  // Projection parameter of `value` on a→b; 0 for equal ends (no NaN).
  static float InverseLerp(const Vector3& a, const Vector3& b, const Vector3& value);

  BOOST_DESCRIBE_CLASS(Moving, (DynamicMovingType), (_min, _max), (), ())

 private:
  Vector3 _startPos;
};

class DynamicObstacle : public Behaviour {
 public:
  std::shared_ptr<DynamicMovingType> _movingType;
  float _speed = 0.f;  // cycles of the value per second; negative runs backwards
  bool _autoMove = true;
  AutoModeLoopType _autoLoopType = AutoModeLoopType::PingPong;
  bool StartMoveFromThisPosition = true;
  Ref<Rigidbody> Handler;  // default: the body on the obstacle's own object

  DynamicMovingType* MovingType() const { return _movingType.get(); }
  void SetMovingType(std::shared_ptr<DynamicMovingType> type) { _movingType = std::move(type); }
  float Speed() const { return _speed; }
  void SetSpeed(float v) { _speed = v; }
  AutoModeLoopType AutoLoopType() const { return _autoLoopType; }
  void SetAutoLoopType(AutoModeLoopType v) { _autoLoopType = v; }

  float Value() const { return _value; }
  // Throws without a moving type; clamps to [0, 1]; makes the body kinematic; moves it.
  void SetValue(float v);
  float time() const { return _time; }

  void Awake() override;
  void FixedUpdate() override;
  void CheckValues(std::vector<std::string>& problems) const override;

  BOOST_DESCRIBE_CLASS(DynamicObstacle, (Behaviour),
                       (_movingType, _speed, _autoMove, _autoLoopType, StartMoveFromThisPosition,
                        Handler),
                       (), ())

 private:
  float _value = 0.f;
  float _time = 0.f;
  bool _reported = false;  // the missing moving type was logged and the obstacle stopped
};

// Scales its obstacle's speed by a curve over time; gives the speed back when disabled.
class ObstacleMultiplySpeed : public Behaviour {
 public:
  Curve _speedMultiply;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(ObstacleMultiplySpeed, (Behaviour), (_speedMultiply), (), ())

 private:
  Ref<DynamicObstacle> _dynamicObstacle;
  float _startSpeed = 0.f;
  float _time = 0.f;
  bool _started = false;
};

}  // namespace aegis
