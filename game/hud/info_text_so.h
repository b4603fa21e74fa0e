#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace game {

// The missions as content: parallel arrays indexed by mission. The game reads
// the prices and the descriptions; the other arrays are kept for the panels
// that show them.
struct InfoTextSO : engine::Asset {
  std::vector<std::int32_t> missionNumber;
  std::vector<std::int32_t> kmNumber;
  std::vector<std::int32_t> missionPrice;
  std::vector<std::string> missionName;
  std::vector<std::string> missionAciklama;
  std::vector<std::int32_t> missionAgirlikNumber;

  // The pay of `mission`; nullptr when the index is outside missionPrice.
  const std::int32_t* priceOf(std::int32_t mission) const;
  // The description at `index`; nullptr when the index is outside missionAciklama.
  const std::string* descriptionOf(std::int32_t index) const;
};

}  // namespace game
