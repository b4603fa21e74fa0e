#include "engine/web/web_client.h"

#include <cctype>

#include "engine/platform/platform.h"
#include "engine/web/web_worker.h"

namespace engine {

namespace {

// Percent-encodes all but the unreserved characters of an address.
void appendEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
}

std::string encodedForm(const WebForm& form) {
  std::string body;
  for (const auto& [name, value] : form.fields()) {
    if (!body.empty()) body += '&';
    appendEncoded(body, name);
    body += '=';
    appendEncoded(body, value);
  }
  return body;
}

}  // namespace

WebClient::WebClient(WebClientSettings settings)
    : settings_(settings), worker_(std::make_unique<WebWorker>(settings_)) {}

WebClient::~WebClient() = default;

std::shared_ptr<const WebRequest> WebClient::post(std::string_view url, const WebForm& form) {
  return send(url, &form);
}

std::shared_ptr<const WebRequest> WebClient::get(std::string_view url) { return send(url, nullptr); }

std::shared_ptr<const WebRequest> WebClient::send(std::string_view url, const WebForm* form) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = std::string(url);
  if (!isWebAddress(url)) {
    WebWorker::fail(*request, "only http and https addresses are accepted: " + request->url_);
    return request;
  }
  worker_->submit(request, form ? encodedForm(*form) : std::string(), form != nullptr);
  return request;
}

}  // namespace engine
