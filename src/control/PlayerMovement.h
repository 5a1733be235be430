// The shield's mover: every physics step it reads the primary pointer and sets the body's
// velocity by one of three laws. Walls and obstacles are its only bounds.
#pragma once

#include <cstdint>

#include "combat/PlayerStats.h"
#include "control/MovementBase.h"
#include "platform/physics/Rigidbody.h"

namespace aegis {

enum class MOVEMENT_TYPE : std::int32_t { DRAG = 0, DRAG_DISTANCE = 1, DRAG_DISTANCE_PLUS = 2 };
BOOST_DESCRIBE_ENUM(MOVEMENT_TYPE, DRAG, DRAG_DISTANCE, DRAG_DISTANCE_PLUS)

class PlayerMovement : public MovementBase {
 public:
  MOVEMENT_TYPE movementType = MOVEMENT_TYPE::DRAG_DISTANCE;
  Ref<PlayerStats> playerStats;
  Ref<Rigidbody> rb;
  float movementSpeed = 15.f;        // units/s of DRAG and DRAG_DISTANCE_PLUS
  Vector3 prevInitClickPosition;     // pixels at the drag start
  Vector3 prevClickPosition;         // pixels at the previous step
  Vector3 prevPlayerPosition;        // world, at the drag start
  float clickBufferZone = 4.5f;      // pixels on the reference width; scaled before the first frame
  bool isMoving = false;             // the pointer is held
  int distCamToWorld = 10;           // world units along the camera ray
  Vector3 prevMouseWorldPos;         // world, at the drag start
  float velocityBufferZone = 0.16f;  // world units: DRAG_DISTANCE arrival tolerance
  float forceVelocity = 12.f;        // units/s of DRAG_DISTANCE

  bool GetIsMoving() override { return isMoving; }

  void Start() override;
  void FixedUpdate() override;

  BOOST_DESCRIBE_CLASS(PlayerMovement, (MovementBase),
                       (movementType, playerStats, rb, movementSpeed, prevInitClickPosition,
                        prevClickPosition, prevPlayerPosition, clickBufferZone, isMoving,
                        distCamToWorld, prevMouseWorldPos, velocityBufferZone, forceVelocity),
                       (), ())

 private:
  Vector3 PointerWorld(const Vector3& screen) const;

  // A drag is in progress: kept apart from prevInitClickPosition, since a press at pixel
  // (0, 0) is a drag too.
  bool _isDragging = false;
  // The velocity set at the last step, and the normal of the surface that took part of it
  // away (zero when nothing did): pressed against a wall, the shield aims along it.
  Vector3 _askedVelocity;
  Vector3 _blockedNormal;
};

}  // namespace aegis
