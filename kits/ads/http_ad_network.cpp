/*
 * Fetches an ad with two chained GET requests, first the JSON answer and then the PNG it names. A
 * shared Load carries the order, the callback and the partly filled answer from step to step, and
 * the request callbacks keep it alive. Each step either ends the load with an error or goes on to
 * the next. The destructor sets closing_ before it ends the client, because cancelled requests
 * still call back into this object.
 */
#include "kits/ads/http_ad_network.h"

#include <algorithm>

#include "engine/web/web_client.h"
#include "kits/ads/ad_answer.h"
#include "kits/ads/png_header.h"

namespace kits {

namespace {

AdError requestError(const engine::WebRequest& request) {
  // A status of 400 or more is the server refusing; anything else (no
  // connection, a timeout, an answer over the cap) is the network's.
  if (request.status() >= 400 && request.status() < 500) return {AdError::InvalidRequest, request.error()};
  return {AdError::NetworkError, request.error()};
}

AdError malformed(const std::string& problem) {
  return {AdError::MalformedAnswer, "Malformed ad answer: " + problem + "."};
}

}  // namespace

struct HttpAdNetwork::Load {
  AdOrder order;
  AdAnswered answered;
  AdAnswer answer;

  // Moves the answer out, so this must be the last use of the Load. Whatever was filled in before,
  // such as the order id, goes out with the error.
  void finish(AdError error) {
    answer.error = std::move(error);
    answered(std::move(answer));
  }
};

HttpAdNetwork::HttpAdNetwork(HttpAdNetworkSettings settings) : settings_(std::move(settings)) {
  base_ = settings_.serverUrl;
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
  // One client serves both requests, so its cap is the larger of the two limits and each arrival
  // method checks its own. With the default settings a 100 KB JSON answer passes the client's 1 MB
  // cap and is refused in answerArrived.
  client_ = std::make_unique<engine::WebClient>(engine::WebClientSettings{
      .timeoutSeconds = settings_.timeoutSeconds,
      .connectTimeoutSeconds = settings_.connectTimeoutSeconds,
      .maxBodyBytes = std::max(settings_.maxAnswerBytes, settings_.maxCreativeBytes),
  });
}

HttpAdNetwork::~HttpAdNetwork() {
  // The client's end cancels what is in flight; those answers must not start
  // an image request on a client that is going.
  closing_.store(true, std::memory_order_release);
  client_.reset();
}

// Unit id and keywords are percent-encoded so that a "&" inside one cannot start a new parameter:
// banner unit "x&y" gives "/ads/banner?unit=x%26y" after the base.
std::string HttpAdNetwork::answerUrl(const AdOrder& order) const {
  std::string url = base_ + "/ads/" + std::string(formatName(order.format)) + "?unit=";
  engine::appendPercentEncoded(url, order.unitId);
  for (const std::string& keyword : order.request.keywords()) {
    url += "&keyword=";
    engine::appendPercentEncoded(url, keyword);
  }
  return url;
}

void HttpAdNetwork::load(AdOrder order, AdAnswered answered) {
  auto load = std::make_shared<Load>();
  // Filled in before any request, so that a failed load can still be matched to its order and
  // unit.
  load->answer.orderId = order.id;
  load->answer.response.network = base_;
  load->answer.response.unitId = order.unitId;
  load->order = std::move(order);
  load->answered = std::move(answered);
  const std::string url = answerUrl(load->order);
  if (!engine::isWebAddress(base_)) {
    // This error is delivered on the caller's own thread, before load() returns, unlike answers
    // that come through the client.
    load->finish(
        {AdError::InvalidRequest, "The ad server address is not an http or https address: " + base_});
    return;
  }
  client_->get(url, [this, load](const engine::WebRequest& request) { answerArrived(load, request); });
}

void HttpAdNetwork::answerArrived(const std::shared_ptr<Load>& load, const engine::WebRequest& request) {
  if (!request.error().empty()) return load->finish(requestError(request));
  if (request.body().size() > settings_.maxAnswerBytes)
    return load->finish(
        malformed("the answer is larger than " + std::to_string(settings_.maxAnswerBytes) + " bytes"));
  std::string imagePath, problem;
  if (!readAdAnswer(request.body(), load->order, load->answer, imagePath, problem))
    return load->finish(malformed(problem));
  // During shutdown the order still gets an answer, an error in place of the second request.
  if (closing_.load(std::memory_order_acquire)) return load->finish({AdError::NetworkError, "cancelled"});
  client_->get(base_ + imagePath,
               [this, load](const engine::WebRequest& image) { imageArrived(load, image); });
}

void HttpAdNetwork::imageArrived(const std::shared_ptr<Load>& load, const engine::WebRequest& request) {
  if (!request.error().empty()) return load->finish(requestError(request));
  if (request.body().size() > settings_.maxCreativeBytes)
    return load->finish(
        malformed("the creative is larger than " + std::to_string(settings_.maxCreativeBytes) + " bytes"));
  PngSize size;
  if (!readPngSize(request.body(), size, settings_.maxCreativeSide))
    return load->finish(malformed("the creative is not a PNG image of at most " +
                                  std::to_string(settings_.maxCreativeSide) + " pixels a side"));
  // The body belongs to the request, so its bytes are copied into a shared string that later
  // copies of the creative can share.
  load->answer.creative.png = std::make_shared<const std::string>(request.body());
  load->answer.creative.width = size.width;
  load->answer.creative.height = size.height;
  load->answered(std::move(load->answer));
}

}  // namespace kits
