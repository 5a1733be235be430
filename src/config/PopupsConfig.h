// The popup templates (ConfigHandler::Popups), found by the name of their object.
#pragma once

#include <vector>

#include "config/ObjectConfig.h"
#include "ui/Popup.h"

namespace aegis {

class PopupsConfig : public ObjectConfig {
 public:
  std::vector<Ref<Popup>> popups;

  BOOST_DESCRIBE_CLASS(PopupsConfig, (ObjectConfig), (popups), (), ())
};

}  // namespace aegis
