/*
 * Registers the level list configuration, which holds data and no methods.
 */
#include "config/LevelsConfig.h"

AEGIS_REGISTER_CLASS(aegis::LevelsConfig);
