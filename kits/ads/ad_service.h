#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "kits/ads/ad_inbox.h"
#include "kits/ads/ad_overlay.h"
#include "kits/ads/banner_view.h"
#include "kits/ads/full_screen_ad.h"
#include "kits/ads/http_ad_network.h"
#include "kits/ads/test_ad_network.h"

namespace kits {

struct AdServiceSettings {
  // Empty: the built-in test network. Otherwise the ad server's address
  // (http or https), reached with the `http` settings.
  std::string serverUrl;
  TestAdNetworkSettings test;
  HttpAdNetworkSettings http;
  // Seconds a rewarded ad runs before its reward is earned.
  float rewardSeconds = 5;
};

struct InitialisationStatus {
  std::string network;  // "test" or the server's address
};

using Initialised = std::function<void(const InitialisationStatus&)>;
// Exactly one call a load: an ad, or nullptr and the error.
using InterstitialLoaded = std::function<void(std::unique_ptr<InterstitialAd>, std::optional<AdError>)>;
using RewardedLoaded = std::function<void(std::unique_ptr<RewardedAd>, std::optional<AdError>)>;

// The ad SDK: loads interstitial, rewarded and banner ads from one network
// (the test network, or an ad server), and keeps the state of the ad that is
// up. Loads finish on the network's worker thread; their completions and
// every event (the ads' listeners, rewards, the initialisation's completion)
// are queued and raised on the main thread in pump(), which the frame loop
// calls once a frame after the late per-frame callbacks, so game code never
// locks. Nothing is raised from inside the call that caused it.
//
// A callback given with an `owner` component is dropped, never raised, once
// that component is destroyed or its scene ends; a load's completion is
// otherwise raised exactly once. With nothing up, nothing arrived and nothing
// queued, pump() is one atomic load and three empty checks.
class AdService : public engine::FrameSystem, private engine::SceneObserver {
 public:
  explicit AdService(std::filesystem::path contentDir, AdServiceSettings settings = {});
  ~AdService() override;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // The application's service, added as a frame system on first use, on the
  // application's clock and content folder, with the HTTP network at the
  // application's ad server (servers.adServer) or, when none is set, the
  // test network.
  static AdService& of(engine::Application& app);

  // Another network or other settings from now on. Loads pending with the
  // old network still end, with its answer or its error.
  void configure(AdServiceSettings settings);
  const AdServiceSettings& settings() const { return settings_; }

  // Asks the SDK to start; `done` is raised at the next pump. Asking again
  // is accepted and answered the same way. Loads need not wait for it.
  void initialise(Initialised done, const engine::Component* owner = nullptr);
  bool initialised() const { return initialised_; }

  void loadInterstitial(std::string unitId, const AdRequest& request, InterstitialLoaded done,
                        const engine::Component* owner = nullptr);
  void loadRewarded(std::string unitId, const AdRequest& request, RewardedLoaded done,
                    const engine::Component* owner = nullptr);
  // A banner view at `position`, not yet loaded.
  std::unique_ptr<BannerView> createBanner(std::string unitId, BannerSize size, BannerPosition position);

  // The full-screen ad that is up, or nullptr.
  FullScreenAd* shownAd() const { return shown_; }
  // A rewarded ad's countdown: seconds until the reward is earned, 0 once it is.
  float rewardSecondsLeft() const;
  bool rewardEarned() const { return rewardEarned_; }
  // The ad's close control: takes it down and raises its closed event; a
  // rewarded ad closed before its countdown ran out pays nothing.
  void closeShownAd();
  // A tap on the creative: raises its clicked event.
  void clickShownAd();
  // A tap on a banner: raises its clicked event (nothing for a banner
  // since destroyed).
  void clickBanner(const BannerView* banner);
  // The banners made and not destroyed, in the order they were made.
  const std::vector<BannerView*>& banners() const { return banners_; }
  // Loads asked for whose completion has not been raised.
  std::size_t pendingLoads() const { return pending_.size(); }

  // Hands arrived answers to their completions once due, counts a shown
  // rewarded ad down and raises the queued events; `unscaledTime` is the
  // application's real-time clock.
  void pump(double unscaledTime);
  // The frame loop's ad step: pump(), then the overlay brought in line
  // with what is up (ad_overlay.h), in the scene that runs.
  void afterLateFrame(engine::Scene& scene) override;
  // The overlay, once a frame has run; nullptr before.
  const AdOverlay* overlay() const { return overlay_.get(); }

 private:
  friend class FullScreenAd;
  friend class RewardedAd;
  friend class BannerView;

  struct Pending {
    std::uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;
    const engine::Component* owner = nullptr;
    BannerView* banner = nullptr;
    InterstitialLoaded interstitialDone;
    RewardedLoaded rewardedDone;
    double requestedAt = 0;
  };
  struct Held {
    AdAnswer answer;
    double dueAt = 0;
  };
  struct Raised {
    const void* source = nullptr;  // the ad or banner it is about
    const engine::Component* owner = nullptr;
    std::function<void()> call;
  };

  double now() const { return clock_ ? clock_->unscaledTime : now_; }
  std::unique_ptr<AdNetwork> makeNetwork() const;
  void order(AdFormat format, std::string unitId, const AdRequest& request, Pending pending);
  void takeArrived();
  void deliverDue();
  void deliver(AdAnswer& answer);
  void raise(const void* source, std::function<void()> call, const engine::Component* owner = nullptr);
  void raiseQueued();
  void dropRaised(const std::function<bool(const Raised&)>& which);
  void watch(const engine::Component* owner);

  // For the ads and banners.
  void open(FullScreenAd& ad);
  void forget(FullScreenAd& ad);
  void forget(BannerView& banner);
  void loadBanner(BannerView& banner, const AdRequest& request);
  // What is up has changed: the overlay is rebuilt in the next ad step.
  void changed() { ++stateVersion_; }

  void componentRemoved(engine::Component& component) override;
  void sceneEnding(engine::Scene& scene) override;

  std::filesystem::path contentDir_;
  AdServiceSettings settings_;
  const engine::Time* clock_ = nullptr;  // the application's, when made by of()
  double now_ = 0;                       // the last pump's time, without a clock
  AdInbox inbox_;                        // before the network: its end still posts
  std::unique_ptr<AdNetwork> network_;
  std::uint64_t nextOrder_ = 1;
  bool initialised_ = false;
  std::vector<Pending> pending_;
  std::vector<AdAnswer> arrived_;
  std::vector<Held> held_;
  std::vector<AdAnswer> due_;
  std::vector<Raised> queued_;
  std::vector<Raised> raising_;
  std::vector<BannerView*> banners_;
  FullScreenAd* shown_ = nullptr;
  double rewardDueAt_ = 0;
  bool rewardEarned_ = false;
  engine::Scene* watched_ = nullptr;
  std::uint64_t stateVersion_ = 0;
  std::uint64_t drawnVersion_ = 0;
  std::unique_ptr<AdOverlay> overlay_;  // made by the first ad step
};

}  // namespace kits
