/*
 * Moves a three-level camera rig by short tweens that are renewed on each frame of a started
 * level. The root follows the target on the chosen axes while the first child below it turns on
 * its own, so following and looking do not disturb each other. The children are looked up by
 * position on each use, so the order of the hierarchy matters. The recorded start pose has to be
 * taken before the rig first moves, since restoring it writes back whatever was recorded.
 */
#include "camera/FollowTarget.h"

#include <cmath>

#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

namespace aegis {

Transform* FollowTarget::Pivot() const {
  return transform->childCount() > 0 ? transform->GetChild(0) : nullptr;
}

Transform* FollowTarget::PivotChild() const {
  Transform* pivot = Pivot();
  return pivot && pivot->childCount() > 0 ? pivot->GetChild(0) : nullptr;
}

// The root is recorded in world space and the two children in local space, so each can be restored
// without regard to the others.
void FollowTarget::SetParametersATStart() {
  if (const Camera* cam = inCamera.get()) startFoV = cam->fieldOfView;
  startPosition1 = transform->position();
  startRotation1 = transform->rotation();
  if (const Transform* pivot = Pivot()) {
    startPosition2 = pivot->localPosition();
    startRotation2 = pivot->localRotation();
  }
  if (const Transform* child = PivotChild()) {
    startPosition3 = child->localPosition();
    startRotation3 = child->localRotation();
  }
}

void FollowTarget::ClearParameters() {
  if (Camera* cam = inCamera.get()) cam->fieldOfView = startFoV;
  transform->SetPosition(startPosition1);
  transform->SetRotation(startRotation1);
  if (Transform* pivot = Pivot()) {
    pivot->SetLocalPosition(startPosition2);
    pivot->SetLocalRotation(startRotation2);
  }
  if (Transform* child = PivotChild()) {
    child->SetLocalPosition(startPosition3);
    child->SetLocalRotation(startRotation3);
  }
}

void FollowTarget::AAAAASTOP() {
  if (aegis::Animator* a = endAnimation.get()) a->SetEnabled(false);
}

void FollowTarget::Update() {
  const GameLogic* game = GameLogic::Instance.get();
  if (!game || !game->IsStarted()) return;
  if (const Transform* t = target.get()) {
    Tweens::KillAll(transform);
    Vector3 goal = transform->position();
    const Vector3 p = t->position();
    const bool x = MoveType == aegis::MoveType::ZX || MoveType == aegis::MoveType::ZXY ||
                   MoveType == aegis::MoveType::XY || MoveType == aegis::MoveType::OnlyX;
    const bool y = MoveType == aegis::MoveType::ZY || MoveType == aegis::MoveType::ZXY ||
                   MoveType == aegis::MoveType::XY || MoveType == aegis::MoveType::OnlyY;
    const bool z = MoveType == aegis::MoveType::OnlyZ || MoveType == aegis::MoveType::ZX ||
                   MoveType == aegis::MoveType::ZY || MoveType == aegis::MoveType::ZXY;
    // Reached only when MoveType holds a number outside the enum; it is logged once, and the look
    // step below is skipped too.
    if (!x && !y && !z) {
      if (!_warned)
        Log::Error("FollowTarget on '" + gameObject->GetName() + "': MoveType " +
                   std::to_string(static_cast<int>(MoveType)) + " names no axes; the rig stays");
      _warned = true;
      return;
    }
    // Axes not chosen keep the rig's own coordinate. Offsets are subtracted, so the default
    // XOffset of -1 puts the rig at x = 3 for a target at x = 2.
    if (x) goal.x = p.x - XOffset;
    if (y) goal.y = p.y - YOffset;
    if (z) goal.z = p.z - ZOffset;
    if (std::isfinite(goal.x) && std::isfinite(goal.y) && std::isfinite(goal.z))
      Tweens::Move(transform, goal, Time::deltaTime * cameraSpeed).SetEase(Ease::Linear);
  }
  if (lookAt && LookAtTarget) {
    if (Transform* pivot = Pivot()) {
      const Vector3 e = pivot->eulerAngles();
      const float yaw = HeadingTowards(pivot->position(), LookAtTarget->position(), e.y);
      // The turn lasts ten frame times but is replaced on the next frame, so the pivot closes in
      // on the heading gradually.
      Tweens::KillAll(pivot);
      Tweens::Rotate(pivot, Vector3{e.x, yaw, e.z}, Time::deltaTime * 10.f).SetEase(Ease::Linear);
    }
  }
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::FollowTarget);
