/*
 * Keeps one random token per data directory and runs a push connection under it. Events gather in
 * the connection until deliver() takes them and calls the token and message handlers or the log,
 * so handlers run on the thread that calls deliver(). When no token can be stored, there is no
 * connection and the other calls do nothing.
 */
#include "kits/push/push_client.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "kits/push/push_connection.h"

namespace kits {

namespace {

// 32 hex digits of 4 bits each make a 128-bit token.
constexpr std::size_t kTokenDigits = 32;

bool isToken(const std::string& text) {
  return text.size() == kTokenDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c));
         });
}

std::string newToken() {
  std::random_device device;
  std::string token;
  static constexpr char kHex[] = "0123456789abcdef";
  while (token.size() < kTokenDigits) {
    // Each 32-bit draw yields eight digits, lowest four bits first, so four draws fill a token;
    // 0x1f would add "f1000000".
    const unsigned value = device();
    for (int shift = 0; shift < 32 && token.size() < kTokenDigits; shift += 4)
      token += kHex[(value >> shift) & 15];
  }
  return token;
}

}  // namespace

std::string installToken(const std::filesystem::path& dataDir, std::string& problem) {
  const std::filesystem::path file = dataDir / "push_token";
  {
    // A missing, cut or non-hex token falls through to a new one; the block closes the file before
    // it is replaced.
    std::ifstream in(file);
    std::string stored;
    if (in >> stored && isToken(stored)) return stored;
  }
  const std::string token = newToken();
  std::error_code error;
  // The error is not looked at here: without the directory, the write below fails and reports it.
  std::filesystem::create_directories(dataDir, error);
  // Written under a second name and then renamed, so an interrupted write never leaves half a
  // token under the final one.
  const std::filesystem::path partial = dataDir / "push_token.new";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << token << '\n';
    // Flushing brings a full disk to light here, while the stream's state can still be tested.
    if (!out.flush()) {
      problem = "cannot write " + partial.string();
      return {};
    }
  }
  std::filesystem::rename(partial, file, error);
  if (error) {
    problem = "cannot store " + file.string() + ": " + error.message();
    return {};
  }
  return token;
}

PushClient::PushClient(engine::Log& log, const std::filesystem::path& dataDir, PushSettings settings)
    : log_(log) {
  std::string problem;
  token_ = installToken(dataDir, problem);
  if (token_.empty()) {
    log_.error("push: no registration token ({}); push messages are off", problem);
    return;
  }
  connection_ = std::make_unique<PushConnection>(settings, token_);
}

PushClient::~PushClient() = default;

void PushClient::subscribe(std::string_view topic) {
  if (connection_) connection_->subscribe(std::string(topic));
}

bool PushClient::connected() const { return connection_ && connection_->connected(); }

void PushClient::setTokenHandler(std::function<void(const std::string& token)> handler) {
  onToken_ = std::move(handler);
  // A handler set after the connection came up may have missed its event, so the token is owed and
  // handed over by the next deliver(), not inside this call.
  tokenOwed_ = onToken_ && connected();
}

void PushClient::deliver() {
  if (tokenOwed_) {
    tokenOwed_ = false;
    if (onToken_) onToken_(token_);
  }
  if (!connection_ || !connection_->hasEvents()) return;
  connection_->takeEvents(taken_);
  for (const PushEvent& event : taken_) {
    switch (event.kind) {
      case PushEvent::tokenReceived:
        if (onToken_) onToken_(token_);
        break;
      case PushEvent::messageReceived:
        if (onMessage_) onMessage_(event.message);
        break;
      case PushEvent::logLine:
        if (event.isError)
          log_.error(event.text);
        else
          log_.warning(event.text);
        break;
    }
  }
}

std::string PushClient::encode(const PushMessage& message) {
  // Starts as an object because a default json value is null: a message without data gives {}
  // there.
  nlohmann::json data = nlohmann::json::object();
  for (const auto& [key, value] : message.data) data[key] = value;
  return nlohmann::json{{"from", message.from}, {"data", data}}.dump();
}

}  // namespace kits
