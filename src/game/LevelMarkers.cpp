/*
 * Puts AboutLevel and StartEvents into the class registry; it adds no behaviour.
 */
#include "game/AboutLevel.h"
#include "game/StartEvents.h"

AEGIS_REGISTER_CLASS(aegis::AboutLevel);
AEGIS_REGISTER_CLASS(aegis::StartEvents);
