#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "kits/ads/ad_network.h"

namespace kits {

// Hands answers from network threads to the main thread. Posting locks; the
// main thread's check for mail is one atomic load, so a frame with nothing
// arriving takes no lock.
class AdInbox {
 public:
  // Any thread.
  void post(AdAnswer answer);
  // Main thread: whether anything was posted since the last take.
  bool hasMail() const { return mail_.load(std::memory_order_acquire); }
  // Main thread: moves what was posted to the end of `out`.
  void takeInto(std::vector<AdAnswer>& out);

 private:
  std::mutex mutex_;
  std::vector<AdAnswer> posted_;
  std::atomic<bool> mail_{false};
};

}  // namespace kits
