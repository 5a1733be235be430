/*
 * Gives the game its way to the desktop: web pages, the exit request, the version and the data
 * path. OpenURL passes an address to a helper process only after IsOpenableUrl accepts it, and
 * logs a refusal with unprintable bytes spelled out. Quit merely sets a flag that quitRequested
 * reports; a reset hook registered with the engine clears it again.
 */
#include "platform/services/AppService.h"

#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/DataFolder.h"
#include "platform/services/Process.h"

#ifndef AEGIS_VERSION
#define AEGIS_VERSION "0.0.0"
#endif

namespace aegis {

namespace {

bool s_quit = false;

// Allocated on first use and not freed, so the string is still there for calls made while static
// objects are being destroyed.
std::string& Opener() {
  static auto* p = new std::string("xdg-open");
  return *p;
}

// Registers the hook during static initialization, so a quit request made before an engine reset
// does not end the session that follows it.
const bool s_installed = [] {
  Engine::AddResetHook([] { s_quit = false; });
  return true;
}();

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Unreserved, reserved and '%' of RFC 3986; everything else must be percent-encoded.
bool IsUrlChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// Checks the characters, not whether the name resolves. A bracketed literal needs at least one
// character inside, so "[]" fails and "[::1]" passes; other hosts may hold letters, digits, dots
// and hyphens, but not start with a dot or hyphen.
bool IsHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {  // IPv6 literal
    if (host.size() < 3 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
  }
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  return host.front() != '.' && host.front() != '-';
}

}  // namespace

bool AppService::IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.front() == '-') return false;
  for (char c : url)
    if (!IsUrlChar(c)) return false;
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else
    return false;
  const std::string_view tail = url.substr(rest);
  // Without a path, query or fragment the search gives npos and the whole tail is the authority.
  // From "host:8080/a?b" it takes "host:8080".
  const std::string_view authority = tail.substr(0, tail.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;
  // Port: digits after the last ':' outside an IPv6 literal.
  std::string_view host = authority;
  const std::size_t close = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  // Colons inside the brackets belong to the address. In "[::1]" the last colon (2) lies before
  // the bracket (4), so there is no port; in "[::1]:80" it lies after it (5).
  if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
    const std::string_view port = authority.substr(colon + 1);
    // Five digits at most keep `number` within 99999, so the int cannot overflow before the range
    // check. A bare "host:" is refused too.
    if (port.empty() || port.size() > 5) return false;
    int number = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      number = number * 10 + (c - '0');
    }
    if (number > 65535) return false;
    host = authority.substr(0, colon);
  }
  return IsHost(host);
}

bool AppService::OpenURL(std::string_view url) {
  (void)s_installed;
  const std::string text(url);
  if (!IsOpenableUrl(url)) {
    // Quoted with its length so that hidden characters show.
    std::string shown;
    for (char c : text) {
      if (std::isprint(static_cast<unsigned char>(c))) {
        shown += c;
      } else {
        static const char* kHex = "0123456789abcdef";
        shown += "\\x";
        // High half first, then low: a line feed is shown as \x0a and cannot split the log line.
        // The casts matter because plain char may be signed.
        shown += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
        shown += kHex[static_cast<unsigned char>(c) & 15];
      }
    }
    Log::Error("OpenURL refused \"" + shown + "\": only http and https addresses with a host");
    return false;
  }
  std::string error;
  // Success means that the helper was started; its exit status is not looked at here.
  if (!Process::Spawn({Opener(), text}, error)) {
    Log::Error("OpenURL " + text + ": cannot start " + Opener() + " (" + error + ")");
    return false;
  }
  return true;
}

void AppService::Quit() { s_quit = true; }
bool AppService::quitRequested() { return s_quit; }
std::string AppService::version() { return AEGIS_VERSION; }
std::filesystem::path AppService::persistentDataPath() { return DataFolder::Path(); }
void AppService::_SetUrlOpener(std::string program) { Opener() = std::move(program); }

}  // namespace aegis
