// Engine log: lines go to stderr and, once OpenFile was called, to a log file too, where each
// line starts with the local time ("2026-05-01 14:03:07.250 ").
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aegis {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // Appends every later line to `path` (parent folders are created). Replaces a file opened
  // before; returns false (and logs a warning) when the file cannot be opened. Once the file
  // holds kMaxFileBytes, one last line says so and later lines go to stderr only.
  static bool OpenFile(const std::filesystem::path& path);
  static void CloseFile();

  // Shifts `file` to `file`.1, `file`.1 to `file`.2 … keeping `keep` files in all (the
  // current one included, which then starts empty). Missing files are skipped; failures are
  // returned as false, never thrown.
  static bool RotateFiles(const std::filesystem::path& file, int keep);
  static constexpr std::uintmax_t kMaxFileBytes = 5u * 1024u * 1024u;
  static constexpr int kKeptRuns = 3;

  struct Line {
    LogLevel level;
    std::string message;  // without the level prefix
  };

  // Records every line written while it is alive; captures may nest (all live ones record).
  // While any live capture is silent, nothing goes to stderr; the log file still gets lines.
  class Capture {
   public:
    explicit Capture(bool silenceStderr = true);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& lines() const { return _lines; }
    // True if a line of `level` contains `text` (pass the whole message for an exact check).
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

   private:
    friend class Log;
    std::vector<Line> _lines;
    Capture* _next = nullptr;
    bool _silent;
  };

 private:
  static Capture* s_captures;
};

}  // namespace aegis
