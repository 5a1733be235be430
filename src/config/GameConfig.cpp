/*
 * Registers the configuration class whose instance ConfigHandler::Main keeps at hand.
 */
#include "config/GameConfig.h"

AEGIS_REGISTER_CLASS(aegis::GameConfig);
