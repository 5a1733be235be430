/*
 * Passes the message unchanged to Log::Error; no popup, no throw here.
 */
#include "game/DialogException.h"

#include "platform/core/Log.h"

namespace aegis {

void DialogException::ShowError(std::string_view message) { Log::Error(message); }

}  // namespace aegis
