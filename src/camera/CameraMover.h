// Moves the rig part by part towards a goal, on physics steps.
#pragma once

#include <functional>

#include "platform/core/GameObject.h"

namespace aegis {

class CameraMover : public Behaviour {
 public:
  // Per-axis factors on every goal: 0 keeps that axis at 0, 1 follows fully.
  Vector3 _availableDirections{1.f, 1.f, 1.f};

  // Starts a glide `speed` (0..1) of the way from here to `target` scaled by the axis factors,
  // lasting `time` seconds. Earlier glides run on.
  void MoveTowards(const Vector3& target, float speed, float time,
                   std::function<void()> onComplete = nullptr);

  BOOST_DESCRIBE_CLASS(CameraMover, (Behaviour), (_availableDirections), (), ())

 private:
  bool _warned = false;
};

}  // namespace aegis
