// Trajectory prediction tuning (ConfigHandler::Trajectory). Its fields arrive with the trajectory
// display.
#pragma once

#include "config/ObjectConfig.h"

namespace aegis {

class TrajectoryConfig : public ObjectConfig {
 public:
  BOOST_DESCRIBE_CLASS(TrajectoryConfig, (ObjectConfig), (), (), ())
};

}  // namespace aegis
