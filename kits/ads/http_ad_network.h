#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "kits/ads/ad_network.h"

namespace engine {
class WebClient;
class WebRequest;
}  // namespace engine

namespace kits {

struct HttpAdNetworkSettings {
  // The ad server's address, "http://127.0.0.1:8080" (http or https only).
  std::string serverUrl;
  float timeoutSeconds = 10;        // each request, connecting included
  float connectTimeoutSeconds = 5;  // reaching the server
  std::size_t maxAnswerBytes = 64 * 1024;
  std::size_t maxCreativeBytes = 1024 * 1024;
  std::int32_t maxCreativeSide = 2048;  // pixels
};

// Ads from an ad server over HTTP (the engine's web client, libcurl): for each
// order, GET {server}/ads/{format}?unit=ID&keyword=a&keyword=b for a JSON
// answer,
// then GET the creative image it names on the same server. Both requests run
// on the web client's worker thread, and the answer is handed on from there.
class HttpAdNetwork : public AdNetwork {
 public:
  explicit HttpAdNetwork(HttpAdNetworkSettings settings);
  ~HttpAdNetwork() override;
  HttpAdNetwork(const HttpAdNetwork&) = delete;
  HttpAdNetwork& operator=(const HttpAdNetwork&) = delete;

  void load(AdOrder order, AdAnswered answered) override;

  // The address of an order's answer.
  std::string answerUrl(const AdOrder& order) const;

 private:
  struct Load;
  void answerArrived(const std::shared_ptr<Load>& load, const engine::WebRequest& request);
  void imageArrived(const std::shared_ptr<Load>& load, const engine::WebRequest& request);

  HttpAdNetworkSettings settings_;
  std::string base_;  // the server address without a trailing "/"
  std::atomic<bool> closing_{false};
  std::unique_ptr<engine::WebClient> client_;  // last: its end answers what is in flight
};

}  // namespace kits
