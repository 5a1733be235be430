#include "platform/ui/RectMask2D.h"

namespace aegis {

AEGIS_REGISTER_CLASS(RectMask2D);

}  // namespace aegis
