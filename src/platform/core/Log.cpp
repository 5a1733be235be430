#include "platform/core/Log.h"

#include <cstdio>
#include <system_error>

namespace aegis {

Log::Capture* Log::s_captures = nullptr;

namespace {

std::FILE* s_file = nullptr;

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

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  bool silent = false;
  for (Capture* c = s_captures; c != nullptr; c = c->_next) {
    c->_lines.push_back(Line{level, std::string(message)});
    silent = silent || c->_silent;
  }
  const char* prefix = Prefix(level);
  if (!silent) Emit(stderr, prefix, message);
  if (s_file != nullptr) {
    Emit(s_file, prefix, message);
    std::fflush(s_file);  // a crash right after must not lose the line
  }
}

bool Log::OpenFile(const std::filesystem::path& path) {
  CloseFile();
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  s_file = std::fopen(path.c_str(), "a");
  if (s_file == nullptr) {
    Warning("cannot open log file " + path.string());
    return false;
  }
  return true;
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
    if (*link == this) {
      *link = _next;
      break;
    }
  }
}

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
