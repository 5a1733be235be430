// Command line of the aegis executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aegis::app {

struct Options {
  bool headless = false;
  long frames = -1;      // < 0: no bound
  double seconds = -1;   // < 0: no bound
  std::optional<std::uint64_t> seed;
  std::string assets;    // --assets DIR
  std::string dataDir;   // --data-dir DIR
  std::string scene;     // --scene NAME: start there instead of the build list's first scene
  std::string screenshot;
  std::string inputFile;
  std::string recordFile;
  bool events = false;
  bool validate = false;
  std::string validateDir;
  bool help = false;
};

// Parses argv; on a bad or incomplete option returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace aegis::app
