/*
 * Answers ad orders from a worker thread with creatives read from the content folder. load()
 * decides on the caller's thread whether an order is filled and queues it; run() takes the jobs in
 * order and calls back with the result of answer(). The mutex guards the queue and the stop flag.
 * The destructor lets the worker empty the queue before it joins.
 */
#include "kits/ads/test_ad_network.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "kits/ads/png_header.h"

namespace kits {

namespace {

constexpr std::int32_t kMaxTestCreativeSide = 4096;

std::string headlineOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "Test interstitial";
    case AdFormat::Rewarded:
      return "Test rewarded ad";
    case AdFormat::Banner:
      return "Test banner";
  }
  return "";
}

}  // namespace

// thread_ is the last member, so the queue, mutex and flag that run() uses exist before the thread
// starts.
TestAdNetwork::TestAdNetwork(std::filesystem::path contentDir, TestAdNetworkSettings settings)
    : contentDir_(std::move(contentDir)), settings_(std::move(settings)), thread_([this] { run(); }) {}

TestAdNetwork::~TestAdNetwork() {
  {
    // Without the lock the flag could change between the worker's test and its sleep, and the
    // wake-up would be lost.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::string TestAdNetwork::creativeTexture(AdFormat format) {
  return "textures/ad_" + std::string(formatName(format)) + ".png";
}

void TestAdNetwork::load(AdOrder order, AdAnswered answered) {
  // Even spread: load n is filled when the running share passes a whole ad.
  const double rate = std::clamp(static_cast<double>(settings_.fillRate), 0.0, 1.0);
  // At a rate of 0.5 the first load goes from 0 to floor(0.5) = 0 and is not filled; the second
  // goes from 0 to 1 and is. The 1e-9 keeps a product just under a whole number from being floored
  // one short.
  const auto before = static_cast<std::int64_t>(std::floor(static_cast<double>(loads_) * rate + 1e-9));
  const auto after = static_cast<std::int64_t>(std::floor(static_cast<double>(loads_ + 1) * rate + 1e-9));
  ++loads_;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(order), std::move(answered), after > before});
  }
  wake_.notify_one();
}

void TestAdNetwork::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with every order answered
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Called with the lock released, so load() is not held up while a creative is read from disk.
    job.answered(answer(job));
  }
}

AdAnswer TestAdNetwork::answer(const Job& job) const {
  AdAnswer out;
  out.orderId = job.order.id;
  // The delay is not waited out here but travels with the answer, so one order does not hold up
  // the next. A negative setting counts as 0.
  out.holdSeconds = std::max(0.0f, settings_.latencySeconds);
  if (settings_.forcedError) {
    out.error = settings_.forcedError;
    return out;
  }
  if (!job.filled) {
    out.error = AdError{AdError::NoFill, "No fill."};
    return out;
  }
  const std::string texture = creativeTexture(job.order.format);
  std::ifstream file(contentDir_ / texture, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  PngSize size;
  // Reading through stream buffer iterators does not set the stream's fail state, so `!file`
  // catches a failed open and the header check catches empty or wrong contents.
  if (!file || !readPngSize(bytes, size, kMaxTestCreativeSide)) {
    out.error = AdError{AdError::Internal, "The test creative " + texture + " cannot be read."};
    return out;
  }
  out.response = {"test", "test-" + std::to_string(job.order.id), job.order.unitId};
  out.creative = {texture, {}, size.width, size.height, headlineOf(job.order.format)};
  if (job.order.format == AdFormat::Rewarded) out.reward = {"coins", 10};
  out.value = {1000, "USD"};
  return out;
}

}  // namespace kits
