// A marker on level content; no behaviour.
#pragma once

#include "platform/core/GameObject.h"

namespace aegis {

class AboutLevel : public Behaviour {
 public:
  BOOST_DESCRIBE_CLASS(AboutLevel, (Behaviour), (), (), ())
};

}  // namespace aegis
