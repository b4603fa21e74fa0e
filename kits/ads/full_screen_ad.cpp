/*
 * Takes over the contents of an ad answer and passes showing and release on to the service.
 */
#include "kits/ads/full_screen_ad.h"

#include "kits/ads/ad_service.h"

namespace kits {

FullScreenAd::FullScreenAd(AdService& service, AdFormat format, AdAnswer& answer)
    : service_(&service),
      format_(format),
      response_(std::move(answer.response)),
      creative_(std::move(answer.creative)),
      value_(std::move(answer.value)) {}

FullScreenAd::~FullScreenAd() { destroy(); }

void FullScreenAd::destroy() {
  if (state_ == State::Destroyed) return;
  state_ = State::Destroyed;
  service_->forget(*this);
}

void FullScreenAd::open() { service_->open(*this); }

RewardedAd::RewardedAd(AdService& service, AdAnswer& answer)
    : FullScreenAd(service, AdFormat::Rewarded, answer), reward_(std::move(answer.reward)) {}

// The callback is stored only while the ad is ready, so a second show() cannot replace the one a
// running show still holds. open() is called either way, so that a refused show gets reported.
void RewardedAd::show(RewardEarned onEarned) {
  if (canShow()) onEarned_ = std::move(onEarned);
  open();
}

}  // namespace kits
