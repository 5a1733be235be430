/*
 * Turns the command line into an Options value and then checks that the paths it names can be
 * used. ParseOptions walks the arguments once, sends numbers and sizes through converters that
 * refuse leftover text, and stops at the first bad option with one message in `error`. It never
 * looks at the disk. CheckPaths does that as a separate step, so main can answer --help, --version
 * and --validate before any folder is created. Options that were not given keep the defaults in
 * Options, which lets later code tell "not asked" from a real value.
 */
#include "Options.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace aegis::app {

namespace {
// Accepts the text only if strtod consumes all of it, so "1.5s" fails at the 's'. errno is cleared
// first because strtod sets it on a range error but does not reset it on success. A spelled-out
// "inf" or "nan" gets through, so the caller has to bound the result.
bool ToDouble(const std::string& s, double& out) {
  // On an empty text strtod stops at the terminator at once, which the test below would take for a
  // complete 0.
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end && *end == '\0';
}
// Same scheme with the base fixed at 10: "010" is 10, "0x10" fails at the 'x', and a number too
// large for long long fails through errno.
bool ToInteger(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}
// Any 64-bit seed, written unsigned (up to 18446744073709551615) or as a negative number.
bool ToSeed(const std::string& s, std::uint64_t& out) {
  if (s.empty()) return false;
  // strtoull would take a minus sign itself and wrap the result, so negatives go through the
  // signed parser, which refuses values below -2^63.
  if (s[0] == '-') {
    long long n = 0;
    if (!ToInteger(s, n)) return false;
    // The conversion is modulo 2^64: -1 becomes 18446744073709551615.
    out = static_cast<std::uint64_t>(n);
    return true;
  }
  if (s[0] == '+' || s[0] == ' ') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}
// "WxH" in window points, each side 100..16384.
bool ToSize(const std::string& s, int& w, int& h) {
  const auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  // "1280x720" is cut at index 4 into "1280" and "720". A missing side gives an empty string and a
  // second 'x' stays as leftover text; ToInteger refuses both.
  if (!ToInteger(s.substr(0, x), a) || !ToInteger(s.substr(x + 1), b)) return false;
  if (a < 100 || b < 100 || a > 16384 || b > 16384) return false;
  // Narrowing to int comes after the range check, and w and h stay untouched unless both sides
  // pass.
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}
}  // namespace

std::string VersionText() { return std::string("aegis ") + AEGIS_VERSION; }

// Kept by hand beside the chain in ParseOptions, so a new option has to be added in both places.
// main prints it straight after an error line, hence the newline at its end.
const char* UsageText() {
  return "usage: aegis [options]\n"
         "  --headless          no window, no sound device; fixed 1/60 s frames, full speed\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of frames\n"
         "  --seed N            seed of the random stream\n"
         "  --quality Q         low, medium or high (MSAA, shadows, particles); remembered\n"
         "  --scene NAME        start in that scene (default: the boot scene, scene 0)\n"
         "  --assets DIR        resource folder (default: assets/ beside the program or source)\n"
         "  --data-dir DIR      folder of the preference store, logs and analytics\n"
         "  --screenshot PATH   save a PNG of the last frame\n"
         "  --events            print progression events, verdicts, popups, sounds and music\n"
         "                      as JSON lines\n"
         "  --dev               show the developer overlay\n"
         "  --tap-popups        tap the topmost popup half a second after it opens\n"
         "  --bot[=idle|human]  let the built-in player play (idle: it never moves the shield;\n"
         "                      human: it reacts in 250 ms and drags at most 2,500 px/s)\n"
         "  --level NAME        start at that level (Tutorial1, Level3, ...) of the catalogue\n"
         "  --verdicts N        stop after N level verdicts (wins or losses)\n"
         "  --input FILE        replay recorded input\n"
         "  --record FILE       record input\n"
         "  --safe-area L,T,R,B simulate a phone's cut-out: insets in pixels\n"
         "  --size WxH          window size in points (default: fits the screen, or as last time)\n"
         "  --fullscreen        start fullscreen (F11 or Alt+Enter toggles)\n"
         "  --windowed          start in a window\n"
         "  --validate [DIR]    check every asset, template and scene; exit 1 on problems\n"
         "  --version           print the name and version\n"
         "  --help, -h          print this list\n";
}

// Expects the arguments without the program name. A repeated option overwrites its earlier value:
// --seed 1 --seed 2 keeps 2.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument as the value and moves i past it, even if it starts with '-';
    // that is how --seed -5 works. `a` was bound before i moves, so the messages still name the
    // option.
    auto next = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      if (out.empty()) {
        error = "option " + a + " needs a value, not an empty one";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--events") {
      o.events = true;
    } else if (a == "--dev") {
      o.dev = true;
    } else if (a == "--tap-popups") {
      o.tapPopups = true;
    } else if (a == "--bot" || a == "--bot=idle" || a == "--bot=human") {
      o.bot = true;
      // Both flags are set afresh each time, so the last --bot form wins and a plain --bot clears
      // them.
      o.botIdle = a == "--bot=idle";
      o.botHuman = a == "--bot=human";
    } else if (a.rfind("--bot=", 0) == 0) {
      // Has to stay behind the exact matches, which share this prefix. substr(6) drops "--bot=",
      // so "--bot=fast" reports 'fast'.
      error = "--bot wants idle or human after '=', not '" + a.substr(6) + "'";
      return std::nullopt;
    } else if (a == "--level") {
      if (!next(o.level)) return std::nullopt;
    } else if (a == "--verdicts") {
      long long n = 0;
      if (!next(v)) return std::nullopt;
      if (!ToInteger(v, n) || n < 1 || n > 1000000) {
        error = "--verdicts wants a whole number from 1 to 1000000, not '" + v + "'";
        return std::nullopt;
      }
      o.verdicts = static_cast<long>(n);
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option later in the line still ends in an error instead of the
      // help text.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fullscreen" || a == "--windowed") {
      o.fullscreen = a == "--fullscreen";
    } else if (a == "--size") {
      if (!next(v)) return std::nullopt;
      if (!ToSize(v, o.width, o.height)) {
        error = "--size wants WIDTHxHEIGHT in points, each 100 to 16384, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      long long n = 0;
      if (!next(v)) return std::nullopt;
      // A negative count is refused because Options uses it for "no bound"; 0 is a valid run of no
      // frames.
      if (!ToInteger(v, n) || n < 0 || n > kMaxFrames) {
        error = "--frames wants a whole number from 0 to " + std::to_string(kMaxFrames) +
                ", not '" + v + "'";
        return std::nullopt;
      }
      o.frames = static_cast<long>(n);
    } else if (a == "--seconds") {
      double s = 0;
      if (!next(v)) return std::nullopt;
      // !(s >= 0) also refuses NaN; the product bound refuses infinity.
      if (!ToDouble(v, s) || !(s >= 0) || !(s * 60.0 <= static_cast<double>(kMaxFrames))) {
        // Integer division rounds the printed limit down to 18325193796, which the check above
        // accepts.
        error = "--seconds wants a finite number from 0 to " + std::to_string(kMaxFrames / 60) +
                ", not '" + v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--quality") {
      if (!next(o.quality)) return std::nullopt;
      if (o.quality != "low" && o.quality != "medium" && o.quality != "high") {
        error = "--quality wants low, medium or high, not '" + o.quality + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      std::uint64_t n = 0;
      if (!next(v)) return std::nullopt;
      if (!ToSeed(v, n)) {
        error = "--seed wants a whole number that fits in 64 bits, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--assets") {
      if (!next(o.assets)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!next(o.dataDir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!next(o.scene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!next(o.screenshot)) return std::nullopt;
    } else if (a == "--input") {
      if (!next(o.inputFile)) return std::nullopt;
    } else if (a == "--safe-area") {
      if (!next(o.safeArea)) return std::nullopt;
    } else if (a == "--record") {
      if (!next(o.recordFile)) return std::nullopt;
    } else if (a == "--validate") {
      o.validate = true;
      // The folder is optional, so the next argument is taken only if it cannot be an option: in
      // "--validate --dev", --dev is left for the next pass.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
        o.validateDir = args[++i];
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Checked after the loop because options come in any order. --frames 5 with --seconds 0 passes,
  // since a given frame count decides the length of the run.
  if (!o.screenshot.empty() && (o.frames == 0 || (o.frames < 0 && o.seconds == 0))) {
    error = "--screenshot needs a run of at least one frame";
    return std::nullopt;
  }
  return o;
}

namespace {

namespace fs = std::filesystem;

// A file the run will write: its folder exists and may be written, and it is no folder itself.
bool CheckWritable(const char* option, const std::string& path, std::string& error) {
  // With an error_code, the filesystem calls below answer false on failure instead of throwing.
  std::error_code ec;
  const fs::path p(path);
  if (fs::is_directory(p, ec)) {
    error = std::string(option) + " " + path + ": is a folder, not a file";
    return false;
  }
  // A bare name such as "shot.png" has an empty parent path, which stands for the current folder.
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  if (!fs::is_directory(dir, ec)) {
    error = std::string(option) + " " + path + ": folder " + dir.string() + " does not exist";
    return false;
  }
  // Creating a file needs both write and search permission on its folder. The file's own
  // permission matters only if it already exists.
  if (::access(dir.c_str(), W_OK | X_OK) != 0 ||
      (fs::exists(p, ec) && ::access(p.c_str(), W_OK) != 0)) {
    error =
        std::string(option) + " " + path + ": cannot write there (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool CheckPaths(const Options& o, std::string& error) {
  std::error_code ec;
  if (!o.inputFile.empty()) {
    if (!fs::is_regular_file(o.inputFile, ec)) {
      error = "--input " + o.inputFile + ": no such file";
      return false;
    }
    if (::access(o.inputFile.c_str(), R_OK) != 0) {
      error = "--input " + o.inputFile + ": cannot read it (" + std::strerror(errno) + ")";
      return false;
    }
  }
  if (!o.recordFile.empty() && !CheckWritable("--record", o.recordFile, error)) return false;
  if (!o.screenshot.empty() && !CheckWritable("--screenshot", o.screenshot, error)) return false;
  if (!o.dataDir.empty()) {
    // Comes last, so a bad --input, --record or --screenshot leaves no new folder behind. The
    // result is judged by what stands at the path afterwards, so an existing folder passes too.
    fs::create_directories(o.dataDir, ec);
    if (!fs::is_directory(o.dataDir, ec)) {
      // ec now holds the outcome of is_directory. If that is no error, something other than a
      // folder occupies the path, hence the second wording.
      error = "--data-dir " + o.dataDir + ": cannot create the folder" +
              (ec ? " (" + ec.message() + ")" : std::string(" (a file is in the way)"));
      return false;
    }
    if (::access(o.dataDir.c_str(), W_OK | X_OK) != 0) {
      error = "--data-dir " + o.dataDir + ": cannot write there (" + std::strerror(errno) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace aegis::app
