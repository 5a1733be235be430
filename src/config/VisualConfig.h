// All visual variants and the one selected from the start (ConfigHandler::Visual). Its fields
// arrive with the visual variants.
#pragma once

#include "config/ObjectConfig.h"

namespace aegis {

class VisualConfig : public ObjectConfig {
 public:
  BOOST_DESCRIBE_CLASS(VisualConfig, (ObjectConfig), (), (), ())
};

}  // namespace aegis
