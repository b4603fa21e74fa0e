#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Requests to write the frame being made to a PNG file, fulfilled after the
// frame is drawn by whatever shows it (the window). Files land in the
// screenshots folder of the data folder; a headless run writes nothing and
// says so in the log.
class Screenshots {
 public:
  struct Request {
    std::filesystem::path file;  // full path
    int multiple = 1;            // times the screen's resolution
  };
  static constexpr int largestMultiple = 8;

  Screenshots(Log& log, std::filesystem::path folder) : log_(log), folder_(std::move(folder)) {}

  // Asks for this frame at `multiple` times the screen's resolution (values
  // below 1 count as 1, above largestMultiple as that) under `fileName`, a
  // path relative to the screenshots folder that stays inside it. False,
  // with the reason logged, when nothing will be written.
  bool capture(std::string_view fileName, int multiple = 1);

  // Set by a window while it shows the application.
  void setAvailable(bool available) { available_ = available; }
  bool available() const { return available_; }
  const std::filesystem::path& folder() const { return folder_; }

  // What the window writes after drawing the frame; it clears them.
  const std::vector<Request>& pending() const { return pending_; }
  void clearPending() { pending_.clear(); }

 private:
  Log& log_;
  std::filesystem::path folder_;
  bool available_ = false;
  std::vector<Request> pending_;
};

}  // namespace engine
