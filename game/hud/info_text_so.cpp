/*
 * Looks up prices and descriptions through one shared bounds check that returns a pointer into the
 * asset's array, or nullptr.
 */
#include "game/hud/info_text_so.h"

namespace game {

namespace {

template <class T>
const T* entryAt(const std::vector<T>& items, std::int32_t index) {
  // With 3 items, 0 to 2 are found while -1 and 3 give nullptr.
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
  return &items[static_cast<std::size_t>(index)];
}

}  // namespace

const std::int32_t* InfoTextSO::priceOf(std::int32_t mission) const { return entryAt(missionPrice, mission); }

const std::string* InfoTextSO::descriptionOf(std::int32_t index) const {
  return entryAt(missionAciklama, index);
}

}  // namespace game
