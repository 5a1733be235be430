/*
 * Makes Player known to the class registry; it adds no behaviour.
 */
#include "game/Player.h"

AEGIS_REGISTER_CLASS(aegis::Player);
