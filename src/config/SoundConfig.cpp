/*
 * Registers the class behind ConfigHandler::Sounds, a plain list of containers.
 */
#include "config/SoundConfig.h"

AEGIS_REGISTER_CLASS(aegis::SoundConfig);
