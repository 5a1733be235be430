// Small records of the combat subsystem: the aim kinds, one bullet of a volley, the countdown.
#pragma once

#include <cstdint>

#include "platform/core/Reflection.h"
#include "platform/core/Vector3.h"

namespace aegis {

enum class W_AIM_TYPE : std::int32_t { TRANSFORM_FORWARD = 0, CIVILS = 1 };
BOOST_DESCRIBE_ENUM(W_AIM_TYPE, TRANSFORM_FORWARD, CIVILS)

// One bullet of a volley. Guns sharing a WeaponInfo share these objects: a spawn writes
// `moveDir` and hands it to its bullet within the same step.
struct BulletPattern {
  W_AIM_TYPE currentAimType = W_AIM_TYPE::CIVILS;
  float SpreadAngle = 0.f;  // degrees, half-width of the random yaw spread
  float moveSpeed = 20.f;   // units per second
  float shootDelay = 0.f;   // seconds after the volley order
  int damage = 1;
  Vector3 moveDir;  // the last direction computed; rewritten at every spawn
};
BOOST_DESCRIBE_STRUCT(BulletPattern, (),
                      (currentAimType, SpreadAngle, moveSpeed, shootDelay, damage, moveDir))

// A countdown in seconds; it stops at or below 0.
struct Timer {
  float initTime = 0.f;
  float currentTime = 0.f;

  Timer() = default;
  explicit Timer(float init) : initTime(init), currentTime(init) {}
  void Reload() { currentTime = initTime; }
  void ChangeInitTime(float t) { initTime = currentTime = t; }
  void Update(float dt) {
    if (currentTime > 0.f) currentTime -= dt;
  }
  bool IsFinish() const { return currentTime <= 0.f; }
};
BOOST_DESCRIBE_STRUCT(Timer, (), (initTime, currentTime))

}  // namespace aegis
