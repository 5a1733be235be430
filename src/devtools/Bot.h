// A built-in player for headless runs and tests. It taps through popups and, while a level
// plays, drags the shield through the scripted primary pointer only, as a finger would: it reads
// the scene but never writes game state.
#pragma once

namespace aegis {

enum class BotMode {
  Play,   // guards the civilians
  Idle,   // taps through popups but never touches the shield
  Human,  // guards as Play does, within a person's limits (HumanLimits)
};

// What holds the human-like mode back: it sees a bullet only `reaction` seconds after the bullet
// appears (and none that a gun has yet to fire), its finger moves at most `fingerSpeed` screen
// pixels a second (also while lifted), and it misjudges where each bullet crosses its guard line
// by up to `aimError` pixels.
struct HumanLimits {
  static constexpr float reaction = 0.25f;      // s of real time
  static constexpr float fingerSpeed = 2500.f;  // px/s
  static constexpr float aimError = 10.f;       // px, triangular about 0
};

class Bot {
 public:
  // Also enables PopupTapper. Enabling again switches the mode.
  static void Enable(BotMode mode = BotMode::Play);
  // Releases the pointer if the bot held it, and disables PopupTapper.
  static void Disable();
  static bool enabled();
};

}  // namespace aegis
