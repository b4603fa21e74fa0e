#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace engine {

class Registry;

// A content file that cannot be used: which file, where in it (a JSON
// pointer) and what was expected there.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string pointer, std::string expected);
  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }
  const std::string& expected() const { return expected_; }

 private:
  std::string file_, pointer_, expected_;
};

// Reads a JSON content file (comments allowed); throws ContentError.
nlohmann::json readContentJson(const std::filesystem::path& contentDir, const std::string& relativePath);
// A path inside the content folder: relative, with no ".." steps.
bool isContentPath(const std::string& relativePath);

// Data assets by content path, each file read once. Safe to use from a
// loading thread.
class Assets {
 public:
  Assets(std::filesystem::path contentDir, const Registry& registry)
      : contentDir_(std::move(contentDir)), registry_(registry) {}
  // Throws ContentError for a missing or broken asset file, and DecodeError
  // for a path that names no file (or the file being read, directly or
  // through the assets it names).
  const Asset* load(const std::string& relativePath, const AssetTypeInfo& type) {
    return load(relativePath, type, nullptr);
  }

 private:
  struct Reading;  // a file being read, and the one whose field named it
  class Context;   // decoding inside an asset file
  const Asset* load(const std::string& relativePath, const AssetTypeInfo& type, const Reading* outer);
  std::unique_ptr<Asset> read(const std::string& relativePath, const AssetTypeInfo& type,
                              const Reading& reading);

  std::filesystem::path contentDir_;
  const Registry& registry_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Asset>> loaded_;
};

// The scenes of the game by build index, from content/build.json.
struct BuildList {
  // More entries are refused: every scene is checked when the game starts.
  static constexpr std::size_t maxScenes = 1024;
  std::vector<std::string> scenes;
  static BuildList read(const std::filesystem::path& contentDir);
};

// Builds scenes from their JSON files, checking everything: an unknown type,
// field or key, a value of the wrong type, or a reference to nothing is a
// ContentError. The scene comes back detached: no callback has run.
class SceneLoader {
 public:
  SceneLoader(const Registry& registry, Assets& assets, std::filesystem::path contentDir)
      : registry_(registry), assets_(assets), contentDir_(std::move(contentDir)) {}

  std::unique_ptr<Scene> load(const std::string& relativePath, Scene::Context context, int buildIndex) const;
  std::unique_ptr<Scene> build(const nlohmann::json& document, const std::string& file,
                               Scene::Context context, int buildIndex) const;
  const std::filesystem::path& contentDir() const { return contentDir_; }

 private:
  const Registry& registry_;
  Assets& assets_;
  std::filesystem::path contentDir_;
};

}  // namespace engine
