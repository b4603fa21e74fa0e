/*
 * Checks a screenshot request and queues it under its full path for the window to write once the
 * frame is drawn.
 */
#include "engine/runtime/screenshots.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace engine {

bool Screenshots::capture(std::string_view fileName, int multiple) {
  const std::string name(fileName);
  // A name such as "shots/" ends in an empty file name and is refused too.
  if (!isContentPath(name) || std::filesystem::path(name).filename().empty()) {
    log_.error("screenshot \"{}\" not taken: the name must be a file path inside the screenshots folder",
               name);
    return false;
  }
  if (!available_) {
    log_.info("screenshot {} not written: a headless run draws no frames", name);
    return false;
  }
  pending_.push_back({folder_ / name, std::clamp(multiple, 1, largestMultiple)});
  return true;
}

}  // namespace engine
