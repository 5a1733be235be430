// A key and a reaction bound in the scene; it does nothing on its own.
#pragma once

#include <string>

#include "platform/core/BoundEvent.h"
#include "platform/core/Component.h"

namespace aegis {

class KeyListener : public Behaviour {
 public:
  std::string _key;
  BoundEvent _onPressed;

  BOOST_DESCRIBE_CLASS(KeyListener, (Behaviour), (_key, _onPressed), (), ())
};

}  // namespace aegis
