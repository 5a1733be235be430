// The application as the game sees it: open a web page, quit, version, data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace aegis {

class AppService {
 public:
  // True only for an absolute http or https address with a host, in plain URL characters
  // (no spaces, line breaks, quotes or other characters a URL must percent-encode), without
  // user credentials, and not starting with '-'.
  static bool IsOpenableUrl(std::string_view url);
  // Opens the address in the desktop's browser through xdg-open, started directly (no shell).
  // A refused address, or an opener that cannot start, gives one error line naming it; false.
  static bool OpenURL(std::string_view url);

  // Asks the app loop to end after the current frame.
  static void Quit();
  static bool quitRequested();

  static std::string version();  // "0.1.0"
  static std::filesystem::path persistentDataPath();

  // The opener program (tests put a recorder in its place).
  static void _SetUrlOpener(std::string program);
};

}  // namespace aegis
