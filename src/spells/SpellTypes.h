// The elements of pickups and the numbers of a spell. Stats are used exactly as stored.
#pragma once

#include <cstdint>

#include "platform/core/Reflection.h"
#include "platform/core/Vector2.h"

namespace aegis {

enum class PickupType : std::int32_t { Water = 0, Fire = 1, Lighting = 2 };
BOOST_DESCRIBE_ENUM(PickupType, Water, Fire, Lighting)

const char* PickupTypeName(PickupType t);

struct StatBase {
  int _damage = 0;                          // hit points per hit
  float _ragdollVelocity = 0.f;             // push power sent with a hit
  Vector2 _cameraShakePowerMinMax;          // carried for callers
  float _cameraShakeDuration = 0.f;         // seconds; carried for callers
  float _scaleMultiplay = 1.f;              // size factor of projectiles and beams
  int _shotDelayInMiliSecond = 0;           // between shots or damage ticks
  float _shotSpeed = 0.f;                   // projectile speed factor
  float _distance = 10.f;                   // reach: meteor aim limit, steam and pulse life span
  Vector2 _cubicDistanceOffset{0.f, 2.5f};  // carried for callers
  Vector2 _cubicDistance;                   // range box (x width, z depth) around weapon or start
  int _bulletCount = 0;                     // start ammunition

  int Damage() const { return _damage; }
  float RagdollVelocity() const { return _ragdollVelocity; }
  Vector2 CameraShakePowerMinMax() const { return _cameraShakePowerMinMax; }
  float CameraShakeDuration() const { return _cameraShakeDuration; }
  float ScaleMultiplay() const { return _scaleMultiplay; }
  float ShotDelay() const { return static_cast<float>(_shotDelayInMiliSecond) / 1000.f; }
  float ShotSpeed() const { return _shotSpeed; }
  float CircularDistance() const { return _distance; }
  Vector2 CubicDistanceOffset() const { return _cubicDistanceOffset; }
  Vector2 Distance() const { return _cubicDistance; }
  int BulletCount() const { return _bulletCount; }
};
BOOST_DESCRIBE_STRUCT(StatBase, (),
                      (_damage, _ragdollVelocity, _cameraShakePowerMinMax, _cameraShakeDuration,
                       _scaleMultiplay, _shotDelayInMiliSecond, _shotSpeed, _distance,
                       _cubicDistanceOffset, _cubicDistance, _bulletCount))

struct WaterStat : StatBase {
  float _punchForce = 0.f;  // push power of a water hit
  float PunchForce() const { return _punchForce; }
};
BOOST_DESCRIBE_STRUCT(WaterStat, (StatBase), (_punchForce))

struct SteamStat : WaterStat {
  int _lifetimeInMilisecond = 0;  // cloud life span
  float Lifetime() const { return static_cast<float>(_lifetimeInMilisecond) / 1000.f; }
};
BOOST_DESCRIBE_STRUCT(SteamStat, (WaterStat), (_lifetimeInMilisecond))

struct MeteorStats : StatBase {
  float _aoe = 0.f;         // burst radius
  float _angle = 0.f;       // launch angle above the ground, degrees (0 and 90 excluded)
  float _destoyYPos = 0.f;  // height at which it bursts
  float Aoe() const { return _aoe; }
  float Angle() const { return _angle; }
  float DestroyYPos() const { return _destoyYPos; }
};
BOOST_DESCRIBE_STRUCT(MeteorStats, (StatBase), (_aoe, _angle, _destoyYPos))

struct LightingStat : StatBase {
  int _ricochetCount = 0;  // bounces per bolt
  int RicochetCount() const { return _ricochetCount; }
};
BOOST_DESCRIBE_STRUCT(LightingStat, (StatBase), (_ricochetCount))

}  // namespace aegis
