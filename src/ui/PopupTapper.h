// Taps the topmost popup of the game screen a while after it came on top, through the scripted
// pointer, so that headless runs walk the level cycle without a player: its first usable
// button, or the middle of the screen (the backdrop) when it has none.
#pragma once

namespace aegis {

class PopupTapper {
 public:
  // `delay` in real seconds.
  static void Enable(float delay = 0.5f);
  static void Disable();
  static bool enabled();
};

}  // namespace aegis
