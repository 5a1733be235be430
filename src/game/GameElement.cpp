/*
 * Registers the level piece and its editor view together.
 */
#include "game/GameElement.h"

#include "game/GameElementView.h"

AEGIS_REGISTER_CLASS(aegis::GameElement);
AEGIS_REGISTER_CLASS(aegis::GameElementView);
