#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace game {

// The game's typed wrapper over the preference store: each operation
// forwards at once, without caching or checks. Value first, key second.
class PlayerPrefsSave : public engine::Component {
 public:
  void SaveFloatData(float value, const std::string& key);
  void SaveStringData(const std::string& value, const std::string& key);
  void SaveIntData(std::int32_t value, const std::string& key);
  std::string GetStringData(const std::string& key);
  float GetFloatData(const std::string& key);
  std::int32_t GetIntData(const std::string& key);
  bool GetGetDataInfo(const std::string& key);
};

}  // namespace game
