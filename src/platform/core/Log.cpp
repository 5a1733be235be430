/*
 * Sends each log line to up to three places: the live captures, stderr and an optional file. Write
 * drives this, recording into the captures first because they also decide whether stderr is
 * skipped. The open file, its byte count and its full flag are shared by the whole process;
 * OpenFile sets them up and EmitToFile keeps them current.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace aegis {

// Head of a linked list of live captures, newest first.
Log::Capture* Log::s_captures = nullptr;

namespace {

std::FILE* s_file = nullptr;
std::uintmax_t s_fileBytes = 0;  // size of the open file, for the cap
bool s_fileFull = false;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
    case LogLevel::Info:
      break;
  }
  return "";
}

// One formatted call per line: stderr is unbuffered, so this is a single write and needs no heap.
void Emit(std::FILE* out, const char* prefix, std::string_view message) {
  std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

// Local time to the millisecond: "2026-05-01 14:03:07.250 ".
void Stamp(char (&buf)[32]) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&secs, &local);
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  // Overwrites the terminator left by strftime: 19 characters of date and time plus 5 here and a
  // new terminator take 25 of the 32 bytes.
  std::snprintf(buf + n, sizeof buf - n, ".%03d ", static_cast<int>(ms));
}

void EmitToFile(const char* prefix, std::string_view message) {
  if (s_file == nullptr || s_fileFull) return;
  char stamp[32];
  Stamp(stamp);
  // Room is kept for the notice itself, so the file never passes the cap.
  if (s_fileBytes + message.size() + 64 + 128 > Log::kMaxFileBytes) {
    // The notice replaces the current message, which therefore never reaches the file. With its
    // stamp, prefix and newline it takes 101 bytes.
    s_fileFull = true;
    message = "log file is full (5 MB); later lines of this run go to stderr only";
    prefix = "[warning] ";
  }
  const int n = std::fprintf(s_file, "%s%s%.*s\n", stamp, prefix, static_cast<int>(message.size()),
                             message.data());
  if (n > 0) s_fileBytes += static_cast<std::uintmax_t>(n);
  std::fflush(s_file);  // a crash right after must not lose the line
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  bool silent = false;
  for (Capture* c = s_captures; c != nullptr; c = c->_next) {
    // Copied into a string because the view may not outlive this call.
    c->_lines.push_back(Line{level, std::string(message)});
    silent = silent || c->_silent;
  }
  const char* prefix = Prefix(level);
  if (!silent) Emit(stderr, prefix, message);
  EmitToFile(prefix, message);
}

bool Log::OpenFile(const std::filesystem::path& path) {
  CloseFile();
  std::error_code ec;
  // An error here is not checked; if the folder is still missing, fopen fails below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  s_file = std::fopen(path.c_str(), "a");
  if (s_file == nullptr) {
    // s_file is null at this point, so the warning reaches only captures and stderr.
    Warning("cannot open log file " + path.string());
    return false;
  }
  // Append mode keeps old content, so it counts towards the cap: a file already holding 4 MB has
  // about 1 MB left.
  const auto size = std::filesystem::file_size(path, ec);
  s_fileBytes = ec ? 0 : size;
  s_fileFull = false;
  return true;
}

// Does not touch s_file. An open log would keep writing to the renamed file, so rotate before
// OpenFile.
bool Log::RotateFiles(const std::filesystem::path& file, int keep) {
  namespace fs = std::filesystem;
  const auto numbered = [&file](int n) {
    return n == 0 ? file : fs::path(file.string() + "." + std::to_string(n));
  };
  bool ok = true;
  std::error_code ec;
  if (keep < 1) keep = 1;
  // Drops the oldest file to free its name. A missing file sets no error, so a first run still
  // returns true.
  fs::remove(numbered(keep - 1), ec);
  ok = ok && !ec;
  // Runs from old to new so that each target name is already free. With keep = 3, .1 moves to .2,
  // then the file itself to .1.
  for (int n = keep - 2; n >= 0; --n) {
    if (!fs::exists(numbered(n), ec)) continue;
    fs::rename(numbered(n), numbered(n + 1), ec);
    ok = ok && !ec;
  }
  if (keep == 1) {
    fs::remove(file, ec);
    ok = ok && !ec;
  }
  return ok;
}

void Log::CloseFile() {
  if (s_file != nullptr) std::fclose(s_file);
  s_file = nullptr;
}

Log::Capture::Capture(bool silenceStderr) : _next(s_captures), _silent(silenceStderr) {
  s_captures = this;
}

Log::Capture::~Capture() {
  // Usually the innermost one, but unlink from anywhere in case lifetimes do not nest.
  for (Capture** link = &s_captures; *link != nullptr; link = &(*link)->_next) {
    // Going through the link pointer lets one assignment unlink the head or a later entry alike.
    if (*link == this) {
      *link = _next;
      break;
    }
  }
}

// An empty text matches any line of the level.
bool Log::Capture::Contains(LogLevel level, std::string_view text) const {
  for (const Line& line : _lines) {
    if (line.level == level && line.message.find(text) != std::string::npos) return true;
  }
  return false;
}

std::size_t Log::Capture::Count(LogLevel level) const {
  std::size_t n = 0;
  for (const Line& line : _lines) n += line.level == level ? 1 : 0;
  return n;
}

}  // namespace aegis
