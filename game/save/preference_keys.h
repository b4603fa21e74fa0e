#pragma once

#include <string>
#include <string_view>

// Every key the game keeps in the preference store. Composite keys are plain
// concatenations with no separator; object names are part of the stored data,
// so renaming a scene object orphans its saved values.
namespace game::keys {

// Fixed keys.
inline constexpr std::string_view GameScore = "GameScore";    // int: money, whole units
inline constexpr std::string_view PanelFuel = "SavedFuel";    // float: fuel panel level, 50 = full
inline constexpr std::string_view FuelGetted = "fuelGetted";  // int: 1 once the first-start grant was given
inline constexpr std::string_view SelectedMission = "SelectedMission";            // int: mission index
inline constexpr std::string_view CurrentLevelUnlocked = "CurrentLevelUnlocked";  // int: unlock progress
inline constexpr std::string_view SelectedLevelInt =
    "SelectedLevelInt";                                      // int: description shown by the info panel
inline constexpr std::string_view RemoveAds = "RemoveAds";   // int: non-zero: no ads
inline constexpr std::string_view ShotIndex = "_shotIndex";  // int: number of the next screenshot
inline constexpr std::string_view TimeOfDay = "TimeOfDay";   // float: 0 <= t < 1440
// Kept by the minimap in the same store; not game state, but New game wipes it too.
inline constexpr std::string_view MinimapCameraHeight = "MinimapCameraHeight";

// "SavedFuel" + vehicle object name (float): fuel in that vehicle's tank.
inline std::string savedFuel(std::string_view vehicleName) {
  return std::string("SavedFuel").append(vehicleName);
}
// "SavedDamage" + vehicle object name (float): that vehicle's damage.
inline std::string savedDamage(std::string_view vehicleName) {
  return std::string("SavedDamage").append(vehicleName);
}

// Object name + "x", "y", "z" (float): world position.
inline std::string positionX(std::string_view objectName) { return std::string(objectName).append("x"); }
inline std::string positionY(std::string_view objectName) { return std::string(objectName).append("y"); }
inline std::string positionZ(std::string_view objectName) { return std::string(objectName).append("z"); }
// Object name + "rx", "ry", "rz" (float): Euler angles in degrees.
inline std::string rotationX(std::string_view objectName) { return std::string(objectName).append("rx"); }
inline std::string rotationY(std::string_view objectName) { return std::string(objectName).append("ry"); }
inline std::string rotationZ(std::string_view objectName) { return std::string(objectName).append("rz"); }

// One decimal digit (social link 0 to 3) + "alındı" (int): 1 once that link's reward was given.
inline std::string socialRewardTaken(int link) { return std::to_string(link).append("alındı"); }

}  // namespace game::keys
