#pragma once

#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { info, warning, error };

std::string_view levelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

// The engine's log. Every line is kept in memory (so tests and scripts can
// read what happened), written to stderr from a chosen level up, and appended
// to a log file once one is attached.
class Log {
 public:
  void info(std::string_view text) { write(LogLevel::info, text); }
  void warning(std::string_view text) { write(LogLevel::warning, text); }
  void error(std::string_view text) { write(LogLevel::error, text); }

  template <class... Args>
  void info(fmt::format_string<Args...> format, Args&&... args) {
    write(LogLevel::info, fmt::format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  void warning(fmt::format_string<Args...> format, Args&&... args) {
    write(LogLevel::warning, fmt::format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  void error(fmt::format_string<Args...> format, Args&&... args) {
    write(LogLevel::error, fmt::format(format, std::forward<Args>(args)...));
  }

  void write(LogLevel level, std::string_view text);

  // Lines from this level up also go to stderr (default: every line).
  void setConsoleLevel(LogLevel level) { consoleLevel_ = level; }
  // Appends every following line to `path`; returns false when it cannot be opened.
  bool attachFile(const std::string& path);
  void detachFile();

  // The most recent lines (at most `keptLines`), oldest first.
  const std::deque<LogLine>& lines() const { return lines_; }
  // Lines written since the last clear, for `expect log`.
  std::size_t countContaining(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  // Enough for any test or script; a long session does not grow without end.
  static constexpr std::size_t keptLines = 100000;
  std::deque<LogLine> lines_;
  LogLevel consoleLevel_ = LogLevel::info;
  std::ofstream file_;
};

}  // namespace engine
