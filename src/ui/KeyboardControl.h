// Desktop keys for the popups and the pause, read each frame:
//   Escape, or a phone's back key: closes the topmost closable popup (the pause and settings
//     cards); with none open, pauses a running level.
//   P: pauses a running level, or resumes from the pause card.
//   Space, Enter: presses the main (first usable) button of the topmost card.
#pragma once

namespace aegis {

class KeyboardControl {
 public:
  static void Enable();
  static void Disable();
  // The window lost focus: a running level pauses with its pause card on screen.
  static void PauseForFocusLoss();
};

}  // namespace aegis
