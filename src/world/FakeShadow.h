// A flat shadow on the ground under its parent: it follows the parent across the ground and
// shrinks by the configured curve as the parent rises.
#pragma once

#include <cstdint>

#include "platform/core/GameObject.h"

namespace aegis {

class FakeShadow : public Behaviour {
 public:
  bool UseParentPos = true;  // stay at the parent's height (plus the offset) instead of the ground
  Vector3 _initialScale = Vector3::one;

  void Awake() override;
  // After the animations, so that it follows a body the animation moved this frame.
  void LateUpdate() override;

  BOOST_DESCRIBE_CLASS(FakeShadow, (Behaviour), (UseParentPos), (), ())

 private:
  bool _reported = false;
  // Where LateUpdate last put the shadow, and the transform's change version just after.
  bool _placed = false;
  Vector3 _placedAt, _placedScale;
  std::uint32_t _placedVersion = 0;
};

}  // namespace aegis
