#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "kits/ads/ad_types.h"

namespace server {

// What the ad routes serve, read once at start from a content folder: the
// units of content/ads/ad_units.json and each format's creative
// (textures/ad_<format>.png), held in memory.
struct AdCreativeFile {
  std::string png;
  int width = 0;
  int height = 0;
};

class AdCatalogue {
 public:
  // Throws std::runtime_error naming the file and what is wrong.
  explicit AdCatalogue(const std::filesystem::path& contentDir);

  // The format of a unit; false for an unknown unit.
  bool unitFormat(const std::string& unitId, kits::AdFormat& format) const;
  // A format's creative; nullptr for a name that is none.
  const AdCreativeFile* creative(const std::string& formatName) const;

 private:
  std::map<std::string, kits::AdFormat> units_;
  std::map<std::string, AdCreativeFile> creatives_;
};

}  // namespace server
