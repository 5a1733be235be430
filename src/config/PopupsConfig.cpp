/*
 * Registers the class that ConfigHandler::Popups requests from ObjectConfig.
 */
#include "config/PopupsConfig.h"

AEGIS_REGISTER_CLASS(aegis::PopupsConfig);
