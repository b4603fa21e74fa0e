#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/web_client.h"

namespace engine {

// The client's thread: it takes submitted requests, drives them all at once
// through one curl multi handle and fills each request when it ends.
class WebWorker {
 public:
  explicit WebWorker(const WebClientSettings& settings);
  ~WebWorker();
  WebWorker(const WebWorker&) = delete;
  WebWorker& operator=(const WebWorker&) = delete;

  // `postBody` is sent as a URL-encoded form when `isPost`.
  void submit(std::shared_ptr<WebRequest> request, std::string postBody, bool isPost);

  // Ends a request on the spot: for what never reaches the network.
  static void fail(WebRequest& request, std::string error);
  // Marks a request done and tells its listener.
  static void finish(WebRequest& request);

 private:
  struct Submitted {
    std::shared_ptr<WebRequest> request;
    std::string postBody;
    bool isPost = false;
  };
  struct Transfer;

  void run();
  void startQueued();
  void finishDone();
  void cancelAll();

  WebClientSettings settings_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::mutex mutex_;       // guards queue_ and stopping_
  std::vector<Submitted> queue_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Transfer>> active_;  // worker thread only
  std::thread thread_;
};

}  // namespace engine
