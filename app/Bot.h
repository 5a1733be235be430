// A built-in player for headless runs: drives only the primary pointer, like a finger would.
#pragma once

namespace aegis::app {

// `idle`: taps through popups but never touches the shield.
void EnableBot(bool idle);

}  // namespace aegis::app
