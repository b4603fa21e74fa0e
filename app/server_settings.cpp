/*
 * Checks server addresses and merges a JSON settings file into a set of them. Problems travel as
 * strings, empty meaning success, and each caller puts its own context in front: the key here, the
 * file's name in main. File values pass through the same two checks as command line values, so
 * both sources accept the same addresses.
 */
#include "app/server_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/platform.h"

namespace app {

namespace {

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

}  // namespace

std::string readBrokerAddress(std::string_view text, std::string& host, int& port) {
  const std::string problem = "give the broker as HOST:PORT with a port of 1 to 65535, not \"" +
                              std::string(text.substr(0, 80)) + "\"";
  // Splits at the last colon; in "a:b:80" the earlier one stays in the name and is refused as a
  // host character.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 253) return problem;
  const std::string_view name = text.substr(0, colon), digits = text.substr(colon + 1);
  for (const char c : name)
    if (!isHostCharacter(c)) return problem;
  // Five digits at most keep std::stoi in range; 65536 to 99999 then fail the range test.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return problem;
  const int number = std::stoi(std::string(digits));
  if (number < 1 || number > 65535) return problem;
  // Written only after every check has passed, so a refused address leaves the caller's values
  // unchanged.
  host = std::string(name);
  port = number;
  return {};
}

std::string webAddressProblem(std::string_view address, bool mayBeEmpty) {
  if (address.empty() && mayBeEmpty) return {};
  if (engine::isWebAddress(address)) return {};
  return "give an http or https address without spaces, not \"" + std::string(address.substr(0, 80)) + "\"";
}

std::string readSettingsFile(const std::filesystem::path& file, engine::ServerAddresses& servers) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return {};
  std::ifstream in(file);
  if (!in || std::filesystem::is_directory(file, error)) return "cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error yields a discarded value, tested next.
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false,
                                              /*ignore_comments=*/true);
  if (json.is_discarded()) return "is not JSON";
  if (!json.is_object()) return "is not a JSON object";
  // Entries go into a copy, so a bad one found after good ones leaves `servers` untouched.
  engine::ServerAddresses read = servers;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return "\"" + key + "\" is not a string";
    const std::string& text = value.get_ref<const std::string&>();
    std::string problem;
    if (key == "webServer") {
      problem = webAddressProblem(text, /*mayBeEmpty=*/false);
      read.webServer = text;
    } else if (key == "adServer") {
      problem = webAddressProblem(text, /*mayBeEmpty=*/true);
      read.adServer = text;
    } else if (key == "broker") {
      problem = readBrokerAddress(text, read.brokerHost, read.brokerPort);
    } else {
      return "has an unknown key \"" + key.substr(0, 80) + "\" (known: webServer, broker, adServer)";
    }
    if (!problem.empty()) return "\"" + key + "\": " + problem;
  }
  servers = read;
  return {};
}

}  // namespace app
