#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

// The store links: pages of the maker's games by index, this game's page
// to rate it, and the maker's developer page.
class Networking : public engine::Component {
 public:
  static constexpr const char* kThisGamesPage = "https://store.example.org/apps/heavy-haul";
  static constexpr const char* kDeveloperPage = "https://store.example.org/developers/heavy-haul-team";

  std::vector<std::string> url{
      "https://store.example.org/apps/quarry-crew",    "https://store.example.org/apps/heavy-haul",
      "https://store.example.org/apps/harbour-cranes", "https://store.example.org/apps/forest-forwarder",
      "https://store.example.org/apps/tunnel-borer",   "https://store.example.org/apps/road-roller",
  };

  // Opens entry `num` of the list, for 0 to 7 when the list holds it.
  void Openurl(std::int32_t num);
  void Rate();
  void More();
};

}  // namespace game
