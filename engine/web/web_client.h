#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/sequence.h"
#include "engine/platform/platform.h"
#include "engine/runtime/application.h"

namespace engine {

// The string fields of a form, sent URL-encoded
// (application/x-www-form-urlencoded) in the order they were added.
class WebForm {
 public:
  void addField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
  }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// One request in flight or answered. It is filled on the client's worker
// thread; done() turns true once, after everything else is set, so the main
// thread reads the rest only after seeing done().
class WebRequest;

// Hears a request end, once, on the client's worker thread (or at once on
// the caller's thread for an address that is refused before sending). It
// must not block: other requests wait while it runs.
using WebDone = std::function<void(const WebRequest&)>;

class WebRequest {
 public:
  const std::string& url() const { return url_; }
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Empty when answered with a status below 400. Otherwise the connection's
  // error ("Could not connect to server", a timeout, a refused address) or,
  // for a status of 400 or more, the code and its reason ("500 Internal
  // Server Error").
  const std::string& error() const { return error_; }
  bool succeeded() const { return done() && error_.empty(); }
  // The HTTP status, 0 when nothing answered.
  long status() const { return status_; }
  // The answer's body, also for an error status; empty when nothing answered
  // or the body was over the size cap.
  const std::string& body() const { return body_; }

 private:
  friend class WebWorker;
  friend class WebClient;
  std::string url_;
  std::string error_;
  std::string body_;
  long status_ = 0;
  WebDone onDone_;
  std::atomic<bool> done_{false};
};

struct WebClientSettings {
  float timeoutSeconds = 15;        // the whole request, connecting included
  float connectTimeoutSeconds = 5;  // reaching the server
  std::size_t maxBodyBytes = 1 << 20;
};

class WebWorker;

// Web requests over libcurl, sent and answered on a worker thread so the
// frame loop never waits on the network. Only http and https addresses are
// accepted; anything else ends at once with an error. A frame system of the
// application, so components find it with app().findFrameSystem<WebClient>().
// Destroying the client ends the requests still in flight with the error
// "cancelled".
class WebClient : public FrameSystem {
 public:
  explicit WebClient(WebClientSettings settings = {});
  ~WebClient() override;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  std::shared_ptr<const WebRequest> post(std::string_view url, const WebForm& form);
  std::shared_ptr<const WebRequest> get(std::string_view url);
  // The same, and `onDone` hears the end on the worker thread: for code that
  // goes on working off the main thread with the answer.
  std::shared_ptr<const WebRequest> get(std::string_view url, WebDone onDone);
  const WebClientSettings& settings() const { return settings_; }

 private:
  std::shared_ptr<const WebRequest> send(std::string_view url, const WebForm* form, WebDone onDone);

  WebClientSettings settings_;
  std::unique_ptr<WebWorker> worker_;
};

// In a timed sequence: `co_await untilDone(request);` resumes in the first
// frame that sees the request answered.
inline detail::WaitAwaiter untilDone(std::shared_ptr<const WebRequest> request) {
  return waitUntil([request = std::move(request)] { return !request || request->done(); });
}

// Appends `text` with every byte but the unreserved characters
// (letters, digits, - _ . ~) percent-encoded: a form field or a query value.
void appendPercentEncoded(std::string& out, std::string_view text);

}  // namespace engine
