/*
 * Turns get and post calls into shared WebRequest objects and hands them to the worker that sends
 * them. The public calls all meet in send, which either ends a refused address on the spot or
 * queues the request with its encoded form. Caller and worker then hold the same object, so a
 * caller may drop its pointer while the request runs.
 */
#include "engine/web/web_client.h"

#include <cctype>

#include "engine/platform/platform.h"
#include "engine/web/web_worker.h"

namespace engine {

namespace {

std::string encodedForm(const WebForm& form) {
  std::string body;
  for (const auto& [name, value] : form.fields()) {
    if (!body.empty()) body += '&';
    appendPercentEncoded(body, name);
    body += '=';
    appendPercentEncoded(body, value);
  }
  return body;
}

}  // namespace

void appendPercentEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    // A negative char would break isalnum and the table index, hence the unsigned byte. A space
    // (0x20) becomes %20: high half 2, low half 0.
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

WebClient::WebClient(WebClientSettings settings)
    : settings_(settings), worker_(std::make_unique<WebWorker>(settings_)) {}

WebClient::~WebClient() = default;

std::shared_ptr<const WebRequest> WebClient::post(std::string_view url, const WebForm& form) {
  return send(url, &form, nullptr);
}

std::shared_ptr<const WebRequest> WebClient::get(std::string_view url) { return send(url, nullptr, nullptr); }

std::shared_ptr<const WebRequest> WebClient::get(std::string_view url, WebDone onDone) {
  return send(url, nullptr, std::move(onDone));
}

std::shared_ptr<const WebRequest> WebClient::send(std::string_view url, const WebForm* form, WebDone onDone) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = std::string(url);
  request->onDone_ = std::move(onDone);
  if (!isWebAddress(url)) {
    WebWorker::fail(*request, "only http and https addresses are accepted: " + request->url_);
    return request;
  }
  // The flag, not the body, marks a POST, so a form without fields still goes out as one.
  worker_->submit(request, form ? encodedForm(*form) : std::string(), form != nullptr);
  return request;
}

}  // namespace engine
