#include "config/TrajectoryConfig.h"

AEGIS_REGISTER_CLASS(aegis::TrajectoryConfig);
