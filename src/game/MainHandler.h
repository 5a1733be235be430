// The boot scene's root: kept across every scene load, so what sits under it outlives the boot
// scene. A second one (the boot scene loaded again) destroys its own object.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class MainHandler : public Behaviour {
 public:
  inline static Ref<MainHandler> Instance;

  void Awake() override;

  BOOST_DESCRIBE_CLASS(MainHandler, (Behaviour), (), (), ())
};

}  // namespace aegis
