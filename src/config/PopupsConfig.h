// Popup templates found by name (ConfigHandler::Popups). Its fields arrive with the popup
// framework.
#pragma once

#include "config/ObjectConfig.h"

namespace aegis {

class PopupsConfig : public ObjectConfig {
 public:
  BOOST_DESCRIBE_CLASS(PopupsConfig, (ObjectConfig), (), (), ())
};

}  // namespace aegis
