/*
 * Sends each log line to up to three places: stderr, an attached file and a bounded list in
 * memory, which countContaining searches.
 */
#include "engine/core/log.h"

#include <iostream>

namespace engine {

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::info:
      return "info";
    case LogLevel::warning:
      return "warning";
    case LogLevel::error:
      return "error";
  }
  return "?";
}

void Log::write(LogLevel level, std::string_view text) {
  if (level >= consoleLevel_) std::cerr << "[" << levelName(level) << "] " << text << '\n';
  if (file_.is_open()) file_ << "[" << levelName(level) << "] " << text << '\n' << std::flush;
  // The oldest line goes before the new one is added, so the list stays at keptLines at most.
  if (lines_.size() == keptLines) lines_.pop_front();
  lines_.push_back({level, std::string(text)});
}

bool Log::attachFile(const std::string& path) {
  // Closing first lets a second call switch files, since opening an already open stream fails.
  file_.close();
  file_.open(path, std::ios::app);
  return file_.is_open();
}

void Log::detachFile() { file_.close(); }

std::size_t Log::countContaining(std::string_view text) const {
  std::size_t count = 0;
  for (const auto& line : lines_)
    if (line.text.find(text) != std::string::npos) ++count;
  return count;
}

}  // namespace engine
