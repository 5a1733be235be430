/*
 * Works out where the game's data and state files live, and creates the data folder on request.
 * Path and StatePath share XdgFolder, which looks everything up again at each call, so a new
 * override counts from the next call on.
 */
#include "platform/services/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace aegis {

namespace {

std::filesystem::path s_override;

// Unset, empty and relative values are all ignored, as the XDG rules ask.
const char* AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == '/' ? v : nullptr;
}

// $<xdgVar>/aegis, else $HOME/<fallback>/aegis, else a temporary folder.
std::filesystem::path XdgFolder(const char* xdgVar, const char* fallback) {
  // Returned as it is, without "aegis" appended; data and state then share one folder.
  if (!s_override.empty()) return s_override;
  if (const char* xdg = AbsoluteEnv(xdgVar)) return std::filesystem::path(xdg) / "aegis";
  const char* home = AbsoluteEnv("HOME");
  if (home == nullptr) {
    // Covers a start without a usable HOME by asking the user database for the home folder.
    const passwd* pw = getpwuid(getuid());
    if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') home = pw->pw_dir;
  }
  if (home != nullptr) return std::filesystem::path(home) / fallback / "aegis";
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec) / "aegis";
}

}  // namespace

void DataFolder::SetOverride(const std::filesystem::path& path) { s_override = path; }

std::filesystem::path DataFolder::Path() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path DataFolder::StatePath() {
  return XdgFolder("XDG_STATE_HOME", ".local/state");
}

bool DataFolder::Ensure() {
  const std::filesystem::path dir = Path();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Decided by the folder being there, because create_directories also returns false when it
  // already existed.
  if (std::filesystem::is_directory(dir, ec)) return true;
  Log::Error("cannot create data folder " + dir.string() + (ec ? ": " + ec.message() : ""));
  return false;
}

}  // namespace aegis
