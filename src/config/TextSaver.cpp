/*
 * Registers the TextSaver asset class and defines its constant-result getter.
 */
#include "config/TextSaver.h"

namespace aegis {

std::string TextSaver::GetText(bool /*isKnife*/) const { return {}; }

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::TextSaver);
