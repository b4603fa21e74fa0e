/*
 * Passes typed reads and writes straight to the application's preference store, turning the
 * value-first order used here into the store's key-first order.
 */
#include "game/save/player_prefs_save.h"

#include "engine/runtime/application.h"

namespace game {

void PlayerPrefsSave::SaveFloatData(float value, const std::string& key) {
  app().prefs().setFloat(key, value);
}

void PlayerPrefsSave::SaveStringData(const std::string& value, const std::string& key) {
  app().prefs().setString(key, value);
}

void PlayerPrefsSave::SaveIntData(std::int32_t value, const std::string& key) {
  app().prefs().setInt(key, value);
}

std::string PlayerPrefsSave::GetStringData(const std::string& key) { return app().prefs().getString(key); }

float PlayerPrefsSave::GetFloatData(const std::string& key) { return app().prefs().getFloat(key); }

std::int32_t PlayerPrefsSave::GetIntData(const std::string& key) { return app().prefs().getInt(key); }

// Asked before a read when a missing key must not be taken for a value, as the restoring of object
// positions does.
bool PlayerPrefsSave::GetGetDataInfo(const std::string& key) { return app().prefs().has(key); }

}  // namespace game
