/*
 * Advances one shared counter at each live change, so a cache stamped with an older value knows to
 * refill.
 */
#include "platform/ui/UIBehaviour.h"

namespace aegis {

namespace {
std::uint32_t s_version = 1;
}

std::uint32_t UIBehaviour::_Version() { return s_version; }
void UIBehaviour::_Touch() { ++s_version; }

void UIBehaviour::_OnLiveChanged(bool live) {
  Behaviour::_OnLiveChanged(live);
  _Touch();
}

}  // namespace aegis
