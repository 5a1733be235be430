// A built-in player for headless runs and tests. It taps through popups and, while a level
// plays, drags the shield through the scripted primary pointer only, as a finger would: it reads
// the scene but never writes game state.
#pragma once

namespace aegis {

enum class BotMode {
  Play,  // guards the civilians
  Idle,  // taps through popups but never touches the shield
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
