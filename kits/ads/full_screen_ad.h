#pragma once

#include <functional>
#include <string>

#include "kits/ads/ad_events.h"
#include "kits/ads/ad_types.h"

namespace kits {

class AdService;
struct AdAnswer;

// A loaded interstitial or rewarded ad. The game owns it (the loads hand it
// over in a unique_ptr) and destroys it before loading the next; destroying
// it also takes it down if it is up. It must not outlive its AdService.
class FullScreenAd {
 public:
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdFormat format() const { return format_; }
  const std::string& unitId() const { return response_.unitId; }
  // True from the load until the ad has been shown once (or destroyed).
  bool canShow() const { return state_ == State::Ready; }
  // Up on the screen now.
  bool showing() const { return state_ == State::Showing; }
  bool destroyed() const { return state_ == State::Destroyed; }
  const ResponseInfo& responseInfo() const { return response_; }
  const AdCreative& creative() const { return creative_; }
  const AdValue& value() const { return value_; }
  FullScreenAdEvents& events() { return events_; }

  // Releases the ad: down at once if up (no closed event, no reward), its
  // queued events dropped; every later call is a no-op.
  void destroy();

 protected:
  FullScreenAd(AdService& service, AdFormat format, AdAnswer& answer);
  // Puts the ad up full screen and returns at once; a show that cannot
  // happen raises failedToOpen instead.
  void open();

 private:
  friend class AdService;
  enum class State { Ready, Showing, Spent, Destroyed };

  AdService* service_;
  AdFormat format_;
  State state_ = State::Ready;
  ResponseInfo response_;
  AdCreative creative_;
  AdValue value_;
  FullScreenAdEvents events_;
};

class InterstitialAd : public FullScreenAd {
 public:
  InterstitialAd(AdService& service, AdAnswer& answer)
      : FullScreenAd(service, AdFormat::Interstitial, answer) {}
  void show() { open(); }
};

// Shown with a countdown; when it runs out the reward is earned and the
// show's callback is raised, once. Closing it before gives nothing.
class RewardedAd : public FullScreenAd {
 public:
  using RewardEarned = std::function<void(const AdReward&)>;

  RewardedAd(AdService& service, AdAnswer& answer);
  // The reward the creative offers (the game may pay its own).
  const AdReward& reward() const { return reward_; }
  void show(RewardEarned onEarned);

 private:
  friend class AdService;
  AdReward reward_;
  RewardEarned onEarned_;
};

}  // namespace kits
