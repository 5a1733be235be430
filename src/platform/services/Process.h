// Starting helper programs (browser opener, desktop notifier) without a shell: the arguments
// reach the program exactly as given, so nothing in them is interpreted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace aegis {

class Process {
 public:
  // Starts argv[0] (looked up on PATH) with stdin and stdout on /dev/null, so a helper never
  // writes into the game's own output. Does not wait. False with `error` set when it could not
  // be started.
  static bool Spawn(const std::vector<std::string>& argv, std::string& error);
  // Collects helpers that have ended (no zombies are left behind); never blocks.
  static void Reap();
  // True when `program` names an executable file, directly or through PATH.
  static bool OnPath(std::string_view program);
};

}  // namespace aegis
