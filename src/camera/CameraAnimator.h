// Plays a scripted camera animation; the camera states are frozen until it ends.
#pragma once

#include <functional>
#include <string>

#include "platform/anim/Animator.h"

namespace aegis {

class CameraAnimator : public Behaviour {
 public:
  Ref<Animator> _animator;
  bool _disableOnCompletion = true;
  std::function<void()> _endAction;

  void Play(const std::string& name, std::function<void()> endAction, bool needDisable);
  // Bound to the clip's last frame, or called by whoever knows the animation is over.
  void EndAnimation();
  void Reset();

  BOOST_DESCRIBE_CLASS(CameraAnimator, (Behaviour), (_animator, _disableOnCompletion, EndAnimation),
                       (), ())
};

}  // namespace aegis
