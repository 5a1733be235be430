#include "Options.h"

#include <cerrno>
#include <cstdlib>

namespace aegis::app {

namespace {
bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end && *end == '\0';
}
bool ToInteger(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}
}  // namespace

const char* UsageText() {
  return "usage: aegis [options]\n"
         "  --headless          no window, no sound device; fixed 1/60 s frames, full speed\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of frames\n"
         "  --seed N            seed of the random stream\n"
         "  --quality Q         low, medium or high (MSAA, shadows, particles); remembered\n"
         "  --scene NAME        start in that scene (default: scene 1 of the build list)\n"
         "  --assets DIR        resource folder (default: assets/ beside the program or source)\n"
         "  --data-dir DIR      folder of the preference store, logs and analytics\n"
         "  --screenshot PATH   save a PNG of the last frame\n"
         "  --events            print progression events, verdicts and popups as JSON lines\n"
         "  --dev               show the developer overlay\n"
         "  --tap-popups        tap the topmost popup half a second after it opens\n"
         "  --bot[=idle]        let the built-in player play (idle: it never moves the shield)\n"
         "  --input FILE        replay recorded input\n"
         "  --record FILE       record input\n"
         "  --safe-area L,T,R,B simulate a phone's cut-out: insets in pixels\n"
         "  --validate [DIR]    check every asset, template and scene; exit 1 on problems\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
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
    } else if (a == "--bot" || a == "--bot=idle") {
      o.bot = true;
      o.botIdle = a == "--bot=idle";
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      long long n = 0;
      if (!next(v)) return std::nullopt;
      if (!ToInteger(v, n) || n < 0) {
        error = "--frames wants a whole number ≥ 0, not '" + v + "'";
        return std::nullopt;
      }
      o.frames = static_cast<long>(n);
    } else if (a == "--seconds") {
      double s = 0;
      if (!next(v)) return std::nullopt;
      if (!ToDouble(v, s) || s < 0) {
        error = "--seconds wants a number ≥ 0, not '" + v + "'";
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
      long long n = 0;
      if (!next(v)) return std::nullopt;
      if (!ToInteger(v, n)) {
        error = "--seed wants a whole number, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<std::uint64_t>(n);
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
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
        o.validateDir = args[++i];
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace aegis::app
