/*
 * Makes LevelInfo known to the class registry; it adds no behaviour.
 */
#include "game/LevelInfo.h"

AEGIS_REGISTER_CLASS(aegis::LevelInfo);
