// Shared by the popup tests: the popup on top of the game screen's stack.
#pragma once

#include "ui/GameScreen.h"

namespace aegis::testing {

// The top popup as T, or null when the stack is empty, there is no screen or the top is another
// kind.
template <class T>
T* TopPopup() {
  if (!GameScreen::Instance) return nullptr;
  auto& list = GameScreen::Instance->CurrentPopupsP;
  return list.empty() ? nullptr : dynamic_cast<T*>(list.back().get());
}

}  // namespace aegis::testing
