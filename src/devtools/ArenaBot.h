// The built-in player of the spell weapons' Arena: it drags the fighter, through the scripted
// pointer only, to the pickups of a fixed plan of elements (so that every recipe gets crafted in
// turn), waits a while after each so the new weapon can be seen, and steps away from enemies that
// come too close. It does nothing outside the Arena.
#pragma once

namespace aegis {

class ArenaBot {
 public:
  static void Enable();
  static void Disable();
  static bool enabled();
};

}  // namespace aegis
