// A fuzzed build.json read as the game reads it at start: either a list of
// scene paths inside the content folder or a ContentError.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/scene_loader.h"
#include "engine/platform/temporary_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::TemporaryFolder folder{"heavyhaul-fuzz-build"};
  folder.write("build.json", std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const engine::BuildList list = engine::BuildList::read(folder.path());
    if (list.scenes.empty()) std::abort();
    for (const auto& scene : list.scenes)
      if (!engine::isContentPath(scene)) std::abort();
  } catch (const engine::ContentError&) {
  }
  return 0;
}
