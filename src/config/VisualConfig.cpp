#include "config/VisualConfig.h"

AEGIS_REGISTER_CLASS(aegis::VisualConfig);
