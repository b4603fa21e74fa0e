#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/runtime/application.h"

namespace app {

// The game's server settings come from the data folder's settings file and
// then the command line, which wins. Each check returns why a value is no
// good, or an empty string when it is.

// "HOST:PORT": a host name or IPv4 address (letters, digits, '.' and '-'),
// a port of 1 to 65535.
std::string readBrokerAddress(std::string_view text, std::string& host, int& port);
// An http or https address (the platform's rule); `mayBeEmpty` for the ad
// server, where empty means the built-in test ad network.
std::string webAddressProblem(std::string_view address, bool mayBeEmpty);

// The settings file: a JSON object with any of "webServer", "broker"
// ("HOST:PORT") and "adServer", each a string. Values found replace those in
// `servers`; a missing file changes nothing. Returns why the file is bad
// (unreadable, not an object, an unknown key, a value of the wrong kind or
// a bad address), or an empty string.
std::string readSettingsFile(const std::filesystem::path& file, engine::ServerAddresses& servers);

inline constexpr const char* kSettingsFileName = "settings.json";

}  // namespace app
