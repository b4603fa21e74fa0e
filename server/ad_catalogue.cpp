/*
 * Loads ad units and creatives from the content folder in the constructor, then answers lookups
 * from two maps. Units are read first and creatives second, and the first problem throws, so a
 * constructed catalogue holds a creative for Interstitial, Rewarded and Banner. Neither map
 * changes afterwards and both lookups are const, so request handlers on several threads can share
 * one catalogue without a lock.
 */
#include "server/ad_catalogue.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/json_text.h"
#include "kits/ads/png_header.h"
#include "kits/ads/test_ad_network.h"

namespace server {

namespace {

// Binary mode keeps PNG bytes unchanged, and stream-buffer iterators keep the whitespace that
// formatted reads would skip. An empty file gives an empty string, not an error.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

AdCatalogue::AdCatalogue(const std::filesystem::path& contentDir) {
  const std::filesystem::path unitsFile = contentDir / "ads" / "ad_units.json";
  nlohmann::json root;
  try {
    root = engine::parseJsonText(readFile(unitsFile));
  } catch (const engine::DecodeError& e) {
    throw std::runtime_error(unitsFile.string() + ": " + e.pointer + " " + e.expected);
  }
  const auto units = root.find("units");
  if (!root.is_object() || units == root.end() || !units->is_array())
    throw std::runtime_error(unitsFile.string() + ": expected an object with a \"units\" array");
  for (const auto& unit : *units) {
    kits::AdFormat format;
    if (!unit.is_object() || !unit.contains("id") || !unit["id"].is_string() || !unit.contains("format") ||
        !unit["format"].is_string() || !kits::formatFromName(unit["format"].get<std::string>(), format))
      throw std::runtime_error(unitsFile.string() +
                               ": each unit needs a string \"id\" and a \"format\" of interstitial, rewarded "
                               "or banner");
    // A repeated id replaces the earlier entry, so the last one in the array decides the format.
    units_[unit["id"].get<std::string>()] = format;
  }
  for (const kits::AdFormat format :
       {kits::AdFormat::Interstitial, kits::AdFormat::Rewarded, kits::AdFormat::Banner}) {
    const std::filesystem::path file = contentDir / kits::TestAdNetwork::creativeTexture(format);
    AdCreativeFile creative{readFile(file)};
    kits::PngSize size;
    if (!kits::readPngSize(creative.png, size, 4096))
      throw std::runtime_error(file.string() + ": not a PNG image");
    creative.width = size.width;
    creative.height = size.height;
    // Keyed by the format's name, as the routes look it up. The move comes last because the size
    // is read from creative.png.
    creatives_[std::string(kits::formatName(format))] = std::move(creative);
  }
}

bool AdCatalogue::unitFormat(const std::string& unitId, kits::AdFormat& format) const {
  const auto found = units_.find(unitId);
  if (found == units_.end()) return false;
  format = found->second;
  return true;
}

// The pointer leads into the map, so it is valid while the catalogue lives.
const AdCreativeFile* AdCatalogue::creative(const std::string& formatName) const {
  const auto found = creatives_.find(formatName);
  return found == creatives_.end() ? nullptr : &found->second;
}

}  // namespace server
