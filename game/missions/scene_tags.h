#pragma once

#include <string_view>

// The tags the mission components tell scene bodies apart by.
namespace game::tags {

inline constexpr std::string_view Trailer = "Trailer";
inline constexpr std::string_view Vehicle = "Vehicle";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Extended = "Extended";  // the body of a machine that takes attachments
inline constexpr std::string_view Stop = "Stop";          // the carrying area of a machine
inline constexpr std::string_view wood = "wood";  // loose pieces carrying volumes pick up; breakable stones
inline constexpr std::string_view dirt = "dirt";  // a pile the bucket digs from
inline constexpr std::string_view landdrop = "landdrop";  // a pile the bucket unloads onto

}  // namespace game::tags
