/*
 * Makes Params known to the class registry; it adds no behaviour.
 */
#include "game/Params.h"

AEGIS_REGISTER_CLASS(aegis::Params);
