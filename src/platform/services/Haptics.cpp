/*
 * Logs once that vibration is unavailable; a static flag silences repeated calls.
 */
#include "platform/services/Haptics.h"

#include "platform/core/Log.h"

namespace aegis {

void Haptics::Initialize() {
  static bool told = false;
  if (told) return;
  told = true;
  Log::Info("haptics: haptic feedback is not available on this device");
}

}  // namespace aegis
