/*
 * Registers the shadow configuration class; its accessors are inline in the header.
 */
#include "config/FakeShadowConfig.h"

AEGIS_REGISTER_CLASS(aegis::FakeShadowConfig);
