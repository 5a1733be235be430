/*
 * Moves a kinematic body along a path from one looping clock. Each physics step FixedUpdate folds
 * _time into 0 to 1 and passes it to SetValue, which binds the moving type to the body on first
 * use and lets it place the body. ObstacleMultiplySpeed steers this from outside by rewriting the
 * obstacle's _speed.
 */
#include "world/DynamicObstacle.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

AEGIS_REGISTER_CLASS(aegis::DynamicMovingType);
AEGIS_REGISTER_CLASS(aegis::Moving);
AEGIS_REGISTER_CLASS(aegis::DynamicObstacle);
AEGIS_REGISTER_CLASS(aegis::ObstacleMultiplySpeed);

namespace aegis {

void DynamicMovingType::Init(Rigidbody* handler, DynamicObstacle* executor) {
  if (_isInit) return;
  _handler = handler;
  _target = executor;
  OnInit();
  _isInit = true;
}

void Moving::OnInit() {
  // The transform, not the body: a piece placed after it was made moves its transforms, and
  // the bodies follow only at the next step.
  if (Rigidbody* rb = Handler()) _startPos = rb->transform->position();
}

void Moving::Update(float t) {
  Rigidbody* rb = Handler();
  if (!rb || _min == _max || !std::isfinite(t)) return;
  rb->MovePosition(Vector3::Lerp(_startPos + _min, _startPos + _max, t));
}

float Moving::GetValue() const {
  // With _min at -1 and _max at 3 on one axis, the start lies 1 along a length of 4, giving 0.25.
  // A start outside the segment gives a value below 0 or above 1.
  return InverseLerp(_startPos + _min, _startPos + _max, _startPos);
}

float Moving::InverseLerp(const Vector3& a, const Vector3& b, const Vector3& value) {
  const Vector3 ab = b - a;
  const float len2 = Vector3::Dot(ab, ab);
  // Written as a negation so that a NaN length also returns 0.
  if (!(len2 > 0.f)) return 0.f;
  return Vector3::Dot(value - a, ab) / len2;
}

void DynamicObstacle::SetValue(float v) {
  if (!_movingType) throw std::runtime_error("тип передвижения не задан");
  _value = Mathf::Clamp01(std::isfinite(v) ? v : 0.f);
  Rigidbody* rb = Handler.get();
  if (rb && !rb->isKinematic()) {
    Log::Warning("Динамическим препядствиям запрещено иметь физику");
    rb->SetIsKinematic(true);
  }
  if (!_movingType->IsInitFor(rb)) {
    _movingType->Init(rb, this);
    if (StartMoveFromThisPosition) {
      if (auto* inverse = dynamic_cast<IInverseValue*>(_movingType.get())) {
        const float start = inverse->GetValue();
        // The start value replaces the one passed in, and the clock goes on from it, so the body
        // does not jump to an end of the path.
        _value = Mathf::Clamp01(start);
        _time = start;
      } else {
        Log::Warning("этот тип передвижение не умеет начинать движение с стартовой позиции");
      }
    }
  }
  _movingType->Update(_value);
}

void DynamicObstacle::Awake() {
  if (!Handler) Handler = gameObject->GetComponent<Rigidbody>();
}

void DynamicObstacle::FixedUpdate() {
  if (!_autoMove) return;
  if (!_movingType || !Handler) {
    // One line, then the obstacle stands still instead of failing every step.
    Log::Error("DynamicObstacle '" + gameObject->GetName() + "': " +
               (_movingType ? "no rigid body to move (Handler)" : "тип передвижения не задан"));
    SetEnabled(false);
    return;
  }
  // At a clock of 1.25 PingPong gives 0.75, on the way back, while Repeat gives 0.25.
  SetValue(_autoLoopType == AutoModeLoopType::PingPong ? Mathf::PingPong(_time, 1.f)
                                                       : Mathf::Repeat(_time, 1.f));
  // Read after SetValue, whose first call may have set _time to the start value.
  const float next = _time + Time::fixedDeltaTime * _speed;
  if (std::isfinite(next)) _time = next;
}

void DynamicObstacle::CheckValues(std::vector<std::string>& problems) const {
  if (!_movingType) problems.push_back("_movingType: missing (the obstacle cannot move)");
  if (!std::isfinite(_speed)) problems.push_back("_speed: not a finite number");
}

void ObstacleMultiplySpeed::Awake() {
  _dynamicObstacle = gameObject->GetComponent<DynamicObstacle>();
}

void ObstacleMultiplySpeed::Start() {
  if (_dynamicObstacle) _startSpeed = _dynamicObstacle->_speed;
  _started = true;
}

void ObstacleMultiplySpeed::FixedUpdate() {
  if (!_dynamicObstacle) return;
  // Scales the speed recorded in Start, not the current one, so the factors do not multiply up
  // step by step.
  const float speed = _startSpeed * _speedMultiply.Evaluate(_time);
  if (std::isfinite(speed)) _dynamicObstacle->_speed = speed;
  _time += Time::fixedDeltaTime;
}

void ObstacleMultiplySpeed::OnDisable() {
  // Before Start the recorded speed is still 0, and giving that back would halt the obstacle.
  if (_started && _dynamicObstacle) _dynamicObstacle->_speed = _startSpeed;
}

}  // namespace aegis
