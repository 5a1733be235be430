// Command line of the aegis executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aegis::app {

struct Options {
  bool headless = false;
  long frames = -1;     // < 0: no bound
  double seconds = -1;  // < 0: no bound
  std::optional<std::uint64_t> seed;
  std::string assets;   // --assets DIR
  std::string dataDir;  // --data-dir DIR
  std::string scene;    // --scene NAME: start there instead of the game scene (scene 1)
  std::string screenshot;
  std::string inputFile;
  std::string recordFile;
  std::string safeArea;  // --safe-area L,T,R,B: insets in pixels, a simulated cut-out
  std::string quality;   // --quality low|medium|high; empty: the stored level
  int width = 0;         // --size WxH in window points; 0: fit the screen (or as last time)
  int height = 0;
  std::optional<bool> fullscreen;  // --fullscreen / --windowed; unset: as last time
  bool events = false;
  bool dev = false;        // --dev: show the developer overlay
  bool tapPopups = false;  // --tap-popups: tap the topmost popup 0.5 s after it opens
  bool bot = false;        // --bot: the built-in player holds the shield (taps popups too)
  bool botIdle = false;    // --bot=idle: it taps popups but never moves the shield
  bool botHuman = false;   // --bot=human: it plays within a person's reaction and finger speed
  std::string level;       // --level NAME: start at that level of the catalogue
  long verdicts = -1;      // --verdicts N: stop after the Nth level verdict; < 0: no bound
  bool validate = false;
  std::string validateDir;
  bool help = false;
  bool version = false;
};

// Bounds of --frames and of --seconds × 60: frame counters stay far from overflowing.
inline constexpr long long kMaxFrames = 1LL << 40;

// Parses argv; on a bad or incomplete option returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
// Files the run reads or writes (--input, --record, --screenshot, --data-dir) are usable;
// otherwise false with one line in `error`. Creates the data folder.
bool CheckPaths(const Options& o, std::string& error);
// "aegis 0.1.0"
std::string VersionText();

}  // namespace aegis::app
