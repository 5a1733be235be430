// Folder for the player's files (preferences, log, saves).
#pragma once

#include <filesystem>

namespace aegis {

class DataFolder {
 public:
  // --data-dir; an empty path removes the override.
  static void SetOverride(const std::filesystem::path& path);
  // The override, else $XDG_DATA_HOME/aegis, else $HOME/.local/share/aegis.
  static std::filesystem::path Path();
  // Where the log goes: the override, else $XDG_STATE_HOME/aegis, else
  // $HOME/.local/state/aegis.
  static std::filesystem::path StatePath();
  // Creates Path(); false (with an error logged) when that is impossible.
  static bool Ensure();
};

}  // namespace aegis
