// The shield's mover and the other movers of the control subsystem.
#include <algorithm>
#include <cmath>

#include "control/DragMovement.h"
#include "control/FingerTreakingMovement.h"
#include "control/MoveInPoints.h"
#include "control/MoveToPoint.h"
#include "control/PlayerMovement.h"
#include "control/PositionBound.h"
#include "control/SysUtils.h"
#include "game/GameLogic.h"
#include "game/Params.h"
#include "platform/core/Geometry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

AEGIS_REGISTER_CLASS(aegis::SysUtils);
AEGIS_REGISTER_CLASS(aegis::PlayerMovement);
AEGIS_REGISTER_CLASS(aegis::DragMovement);
AEGIS_REGISTER_CLASS(aegis::FingerTreakingMovement);
AEGIS_REGISTER_CLASS(aegis::PositionBound);
AEGIS_REGISTER_CLASS(aegis::MoveInPoints);
AEGIS_REGISTER_CLASS(aegis::MoveToPoint);

namespace aegis {

// On a screen twice as wide as targetWidth, 10 becomes 20.
float SysUtils::GetFloatValueProportionatelyTargetScreenWidth(float v) {
  return v * static_cast<float>(Input::screenWidth()) / static_cast<float>(targetWidth);
}

float SysUtils::GetFloatValueProportionatelyTargetScreenHeight(float v) {
  return v * static_cast<float>(Input::screenHeight()) / static_cast<float>(targetHeight);
}

// ---- PlayerMovement ----

void PlayerMovement::Start() {
  // Overwrites the field with its value in this screen's pixels, so a second run would scale it
  // twice.
  clickBufferZone = SysUtils::GetFloatValueProportionatelyTargetScreenWidth(clickBufferZone);
}

Vector3 PlayerMovement::PointerWorld(const Vector3& screen) const {
  Camera* cam = Camera::main();
  if (!cam) return Vector3{screen.x, 0.f, screen.y};  // no camera: pixels as world (tests, tools)
  // The point lies a fixed distance along the ray, not on a plane, so its height varies too;
  // FixedUpdate uses only its x and z.
  return cam->ScreenPointToRay(screen).GetPoint(static_cast<float>(distCamToWorld));
}

// A release forgets the drag's origin, an idle step stops the body, the first held step only
// records where pointer and body are, and later held steps turn pointer travel into a velocity.
// The body is steered by velocity so that contacts can hold it back, which the wall handling below
// relies on.
void PlayerMovement::FixedUpdate() {
  const Vector3 m = Input::mousePosition();
  if (movementType != MOVEMENT_TYPE::DRAG && movementType != MOVEMENT_TYPE::DRAG_DISTANCE &&
      movementType != MOVEMENT_TYPE::DRAG_DISTANCE_PLUS)
    return;
  Rigidbody* body = rb.get();
  if (Input::GetMouseButtonUp(0)) {
    prevInitClickPosition = prevPlayerPosition = prevMouseWorldPos = Vector3::zero;
    _isDragging = false;
  }
  if (!Input::GetMouseButton(0)) {
    isMoving = false;
    _askedVelocity = _blockedNormal = Vector3::zero;
    if (body) body->SetVelocity(Vector3::zero);
    return;
  }
  isMoving = true;
  if (!_isDragging) {
    _isDragging = true;
    prevInitClickPosition = m;
    prevPlayerPosition = body ? body->position() : transform->position();
    prevMouseWorldPos = PointerWorld(m);
    _askedVelocity = _blockedNormal = Vector3::zero;
    return;
  }
  const Vector3 w = PointerWorld(m);
  const Vector3 pos = body ? body->position() : transform->position();
  Vector3 v;
  switch (movementType) {
    case MOVEMENT_TYPE::DRAG: {
      // With a buffer zone of 5 and a previous 100, 104 gives 0 and 106 gives movementSpeed.
      auto axis = [&](float now, float prev) {
        if (now < prev - clickBufferZone) return -movementSpeed;
        if (now > prev + clickBufferZone) return movementSpeed;
        return 0.f;
      };
      v = {axis(m.x, prevClickPosition.x), 0.f, axis(m.y, prevClickPosition.y)};
      break;
    }
    case MOVEMENT_TYPE::DRAG_DISTANCE: {
      const Params* p = Params::Instance.get();
      Vector2 c = p ? (p->isBiggerDragSetupEnabled ? p->biggerDragSettings : p->initDragSettings)
                    : Vector2{1.f, 2.37f};
      // The target is the position at the press plus the whole pointer travel since, so travel
      // made while a wall blocked the body isn't lost. With the fallback factors, 0.5 units of
      // travel on both axes shift it by 0.5 in x and 1.185 in z.
      const Vector3 t{prevPlayerPosition.x + (w.x - prevMouseWorldPos.x) * c.x,
                      prevPlayerPosition.y,
                      prevPlayerPosition.z + (w.z - prevMouseWorldPos.z) * c.y};
      Vector3 to = t - pos;
      // The shield's contacts take away the part of its velocity that points into a wall, so
      // with the target beyond the wall it would crawl along it at forceVelocity times the
      // sine of a small angle. Aim at the target's shadow on the wall instead: it slides at
      // full speed and stops level with the finger. A slight lean into the wall keeps telling
      // whether the wall is still there.
      constexpr float kLean = 0.04f;
      bool sliding = false;
      if (body) {
        // The part of the asked velocity that the body did not keep points into the obstacle. The
        // limit is 2% of forceVelocity, half of what the lean asks for, so a wall that absorbs the
        // lean is still noticed while smaller deviations are not.
        const Vector3 lost = _askedVelocity - body->velocity();
        if (lost.magnitude() > 0.5f * kLean * forceVelocity)
          _blockedNormal = lost.normalized();
        else if (_askedVelocity != Vector3::zero)
          _blockedNormal = Vector3::zero;  // it went where it was sent: nothing in the way
        // A target on the near side of the wall drops the normal, and the body heads straight for
        // it. After a step that asked for zero velocity the last normal is still here, since such
        // a step tells nothing about the wall.
        if (_blockedNormal != Vector3::zero && Vector3::Dot(to, _blockedNormal) > 0.f) {
          to = Vector3::ProjectOnPlane(to, _blockedNormal);
          sliding = true;
        } else {
          _blockedNormal = Vector3::zero;
        }
      }
      // The speed is constant, so without this dead zone the body would overshoot and swing around
      // the target. While sliding, the distance is the projected one, so the body also stops when
      // level with the finger.
      if (std::fabs(to.x) + std::fabs(to.z) <= velocityBufferZone)
        v = Vector3::zero;
      else if (sliding)
        v = forceVelocity * (to.normalized() + kLean * _blockedNormal).normalized();
      else
        v = forceVelocity * to.normalized();
      break;
    }
    case MOVEMENT_TYPE::DRAG_DISTANCE_PLUS: {
      // Only the direction of the pointer's latest travel counts; its length doesn't change the
      // speed, and screen y becomes world z.
      const Vector3 d = m - prevClickPosition;
      const Vector2 u = Vector2{d.x, d.y}.normalized();
      v = movementSpeed * Vector3{u.x, 0.f, u.y};
      break;
    }
  }
  if (body) body->SetVelocity(v);
  // Without reading it back, a frozen axis would look like lost velocity, and so like a wall, in
  // the next step.
  _askedVelocity = body ? body->velocity() : v;  // as the body keeps it (frozen axes are 0)
  prevClickPosition = m;
}

// ---- DragMovement ----

void DragMovement::FixedUpdate() {
  if (_endMove.empty()) return;
  _endMove.Invoke(Move());
}

Vector3 DragMovement::Move() {
  Rigidbody* body = _rb.get();
  const Vector3 here = body ? body->position() : transform->position();
  const Vector3 m = Input::mousePosition();
  // A held button or touch also starts the drag, in case no fixed step saw the press itself.
  // Storing the position here makes the first travel 0.
  if ((Input::GetMouseButton(0) && !_isMove) || (Input::touchCount() > 0 && !_isMove) ||
      Input::GetMouseButtonDown(0)) {
    _isMove = true;
    _previewFrameScreenInputPosition = {m.x, m.y};
  }
  if (Input::GetMouseButtonUp(0)) {
    _isMove = false;
    return here;
  }
  if (!_isMove) return here;
  const float width = static_cast<float>(Input::screenWidth());
  const Vector2 q = _previewFrameScreenInputPosition;
  // Both axes are divided by the width, so with equal multipliers equal pixel travel gives equal
  // movement: 108 pixels on a screen 1080 wide with a multiplier of 5 give 0.5 units.
  const float dx = (m.x - q.x) / width * _xSpeedMultiply;
  const float dz = (m.y - q.y) / width * _ySpeedMultiply;
  _previewFrameScreenInputPosition = {m.x, m.y};
  const Vector3 to = here + Vector3{dx, 0.f, dz};
  // Without a body nothing moves here; the returned point reaches the EndMove listeners, and
  // PositionBound then sets the transform.
  if (body) body->MovePosition(to);
  return to;
}

// ---- FingerTreakingMovement ----

void FingerTreakingMovement::OnEnable() {
  // While enabled, the body follows MovePosition and not forces; OnDisable hands it back to the
  // physics.
  if (_rb) _rb->SetIsKinematic(true);
}

void FingerTreakingMovement::OnDisable() {
  if (_rb) _rb->SetIsKinematic(false);
}

void FingerTreakingMovement::FixedUpdate() {
  _isMove = Input::GetMouseButton(0);
  if (!_isMove) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  const Ray ray = cam->ScreenPointToRay(Input::mousePosition());
  const Plane ground(Vector3::up, Vector3{0.f, _groundYPos, 0.f});
  float enter = 0.f;
  // A ray that doesn't meet the plane leaves the body where it is.
  if (!ground.Raycast(ray, enter)) return;
  const Vector3 p = ray.GetPoint(enter);
  Log::Info("FingerTreakingMovement point " + std::to_string(p.x) + ", " + std::to_string(p.y) +
            ", " + std::to_string(p.z));
  if (_rb) _rb->MovePosition(p);
}

// ---- PositionBound ----

void PositionBound::Awake() {
  _rb = GetComponent<Rigidbody>();
  // The first component that implements IMovementOrder is taken. _orderLife refers to the same
  // component and is what OnEnable and OnDisable test before they use _order.
  for (const auto& c : gameObject->components())
    if (auto* o = dynamic_cast<IMovementOrder*>(c.get())) {
      _order = o;
      _orderLife = c.get();
      break;
    }
}

void PositionBound::OnEnable() {
  // The callback captures this, so OnDisable has to remove it by its token, or the mover would
  // keep calling a disabled component.
  if (_orderLife) _token = _order->EndMove().Add([this](Vector3 p) { OnEndMove(p); });
}

void PositionBound::OnDisable() {
  if (_orderLife && _token) _order->EndMove().Remove(_token);
  _token = 0;
}

void PositionBound::OnEndMove(Vector3 p) {
  // With centre 0 and size 4 an axis runs from -2 to 2, so 3 becomes 2.
  const Vector3 lo = _center - _size * 0.5f;
  const Vector3 hi = _center + _size * 0.5f;
  const Vector3 clamped = Vector3::Min(Vector3::Max(p, lo), hi);
  // The mover has already ordered this step's move to p; a teleport would be overridden by
  // that pending order, so the clamped point replaces the order instead.
  if (_rb)
    _rb->MovePosition(clamped);
  else
    transform->SetPosition(clamped);
}

// ---- MoveInPoints ----

void MoveInPoints::Start() {
  const Vector3 here = transform->position();
  _initPos = here;
  if (_getHearestPoint) {
    _currentIndex = _firstPointIndex;
    float best = 0.f;
    for (std::size_t i = 0; i < _points.size(); ++i) {
      const float d = Vector3::Distance(_points[i].Position, here);
      if (i == 0 || d < best) {
        best = d;
        _currentIndex = static_cast<int>(i);
      }
    }
  } else {
    _currentIndex = _firstPointIndex;
  }
  StartMove.Invoke();
}

void MoveInPoints::FixedUpdate() {
  GameLogic* logic = GameLogic::Instance.get();
  if (!logic || !logic->IsPlaying() || _points.empty()) return;
  if (_health && _health->IsDead()) return;
  // A first index past either end of the path (data) walks from the nearest end.
  _currentIndex = std::clamp(_currentIndex, 0, static_cast<int>(_points.size()) - 1);
  const Point& point = _points[static_cast<std::size_t>(_currentIndex)];
  const Vector3 target = point.Position + _initPos.value_or(Vector3::zero);
  const float dt = Time::fixedDeltaTime;
  transform->SetPosition(Vector3::MoveTowards(transform->position(), target, _speed * dt));
  if (_isLookAtWorldPoint) {
    transform->LookAt(_worldLookAtPoint);
  } else {
    const Quaternion want = Quaternion::LookRotation(point.Forward.normalized());
    transform->SetRotation(
        Quaternion::RotateTowards(transform->rotation(), want, _rotationSpeed * dt));
  }
  if (Vector3::Distance(transform->position(), target) < _nextPathStepTolerate) {
    // With three points, arriving at index 2 gives 3, which is set back to 2 with _side -1; the
    // next step, still within reach, goes on to 1. A single point keeps index 0 and only flips
    // _side.
    _currentIndex += _side;
    const int last = static_cast<int>(_points.size()) - 1;
    if (_currentIndex > last) {
      _currentIndex = last;
      _side = -_side;
    } else if (_currentIndex < 0) {
      _currentIndex = 0;
      _side = -_side;
    }
  }
}

// ---- MoveToPoint ----

void MoveToPoint::StartMoveToPoint(const Vector3& point, float moveSpeed, bool useLocalCoords) {
  movePoint = point;
  speed = moveSpeed;
  isNeedUseLocalCoords = useLocalCoords;
  isFinished = false;
}

void MoveToPoint::ReturnBack(float moveSpeed) {
  movePoint = initPosition;
  speed = moveSpeed;
  isFinished = false;
  // Start took initPosition as a local position, so the way back must use local coordinates too.
  isNeedUseLocalCoords = true;
}

void MoveToPoint::Start() {
  initPosition = transform->localPosition();
  // A movePoint set before Start begins the move at once; zero counts as no target.
  if (movePoint != Vector3::zero) isFinished = false;
}

void MoveToPoint::Update() {
  if (isFinished) return;
  const float step = speed * Time::deltaTime;
  if (isNeedUseLocalCoords)
    transform->SetLocalPosition(Vector3::MoveTowards(transform->localPosition(), movePoint, step));
  else
    transform->SetPosition(Vector3::MoveTowards(transform->position(), movePoint, step));
  if (Vector3::Distance(movePoint, transform->position()) < 0.86f) isFinished = true;
}

}  // namespace aegis
