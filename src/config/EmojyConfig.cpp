/*
 * Registers the class whose asset ObjectConfig loads from Configs/EmojyConfig.
 */
#include "config/EmojyConfig.h"

AEGIS_REGISTER_CLASS(aegis::EmojyConfig);
