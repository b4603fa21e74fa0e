// A fuzzed JSON document loaded as the game loads its content: a document
// whose "type" names a registered asset type goes through the asset cache,
// anything else through the scene loader, both with every engine and game
// type registered. Either the content builds or a ContentError says why.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"

namespace {

// A content folder holding the input beside links to the real assets,
// templates and textures, so that a document can name them.
struct Content {
  Content() {
    engine::registerEngineTypes(registry);
    game::registerGameTypes(registry);
    for (const char* name : {"assets", "templates", "textures"})
      std::filesystem::create_directory_symlink(std::filesystem::path(HH_SOURCE_CONTENT) / name,
                                                folder.path() / name);
  }
  engine::Registry registry;
  engine::TemporaryFolder folder{"heavyhaul-fuzz-scene"};
};

const engine::AssetTypeInfo* assetType(const engine::Registry& registry, std::string_view text) {
  const auto document =
      nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (!document.is_object()) return nullptr;
  const auto type = document.find("type");
  if (type == document.end() || !type->is_string()) return nullptr;
  return registry.findAsset(type->get<std::string>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Content content;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  content.folder.write("fuzz.json", text);
  engine::Log log;
  log.setConsoleLevel(engine::LogLevel::error);
  engine::Time time;
  engine::Assets assets(content.folder.path(), content.registry);
  try {
    if (const engine::AssetTypeInfo* type = assetType(content.registry, text)) {
      assets.load("fuzz.json", *type);
    } else {
      engine::SceneLoader loader(content.registry, assets, content.folder.path());
      loader.load("fuzz.json", {&content.registry, &time, &log, nullptr}, 0);
    }
  } catch (const engine::ContentError&) {
  }
  return 0;
}
