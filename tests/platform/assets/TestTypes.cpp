/*
 * Registers the test classes under the names that data files give in `$type`.
 */
#include "TestTypes.h"

namespace aegis::testing {
AEGIS_REGISTER_CLASS(Circle);
AEGIS_REGISTER_CLASS(Square);
AEGIS_REGISTER_CLASS(Shape);
AEGIS_REGISTER_CLASS(TestAsset);
AEGIS_REGISTER_CLASS(OtherAsset);
AEGIS_REGISTER_CLASS(Linker);
AEGIS_REGISTER_CLASS(Mover);
}  // namespace aegis::testing
