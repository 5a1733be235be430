/*
 * Registers the follow rig's class; it has no method bodies.
 */
#include "game/FollowTarget.h"

AEGIS_REGISTER_CLASS(aegis::FollowTarget);
