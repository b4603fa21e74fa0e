/*
 * Runs each ad load from request to completion and queues events for the main thread. order()
 * records a Pending entry and asks the network, whose worker only posts to the inbox; pump() moves
 * answers through held_ and due_ to deliver(), which matches them to pending_ by id. Erasing a
 * Pending entry is therefore how a load is cancelled: its late answer finds no match and is
 * dropped. Events go through raise() into queued_ and run at the end of pump(). Entries hold raw
 * pointers to ads, banners and owners, so forget() and the scene callbacks must remove them before
 * those objects go.
 */
#include "kits/ads/ad_service.h"

#include <algorithm>

#include "engine/core/component.h"

namespace kits {

// makeNetwork() reads contentDir_ and settings_, so both must stay declared before network_.
AdService::AdService(std::filesystem::path contentDir, AdServiceSettings settings)
    : contentDir_(std::move(contentDir)), settings_(std::move(settings)), network_(makeNetwork()) {}

AdService::~AdService() {
  network_.reset();  // while the inbox it posts its last answers to is here
  if (watched_) watched_->removeObserver(*this);
}

AdService& AdService::of(engine::Application& app) {
  if (auto* service = app.findFrameSystem<AdService>()) return *service;
  // The application's ad server when one is set, else the test network.
  AdServiceSettings settings;
  settings.serverUrl = app.settings().servers.adServer;
  auto service = std::make_unique<AdService>(app.settings().contentDir, std::move(settings));
  // With the clock set, now() gives the application's time instead of the time passed to the last
  // pump().
  service->clock_ = &app.time();
  return static_cast<AdService&>(app.adoptFrameSystem(std::move(service)));
}

std::unique_ptr<AdNetwork> AdService::makeNetwork() const {
  if (settings_.serverUrl.empty()) return std::make_unique<TestAdNetwork>(contentDir_, settings_.test);
  HttpAdNetworkSettings http = settings_.http;
  // The service's own address replaces whatever address the http settings carry.
  http.serverUrl = settings_.serverUrl;
  return std::make_unique<HttpAdNetwork>(std::move(http));
}

void AdService::configure(AdServiceSettings settings) {
  settings_ = std::move(settings);
  // Assigning destroys the old network, which answers its open orders into inbox_. pending_ is
  // kept and ids go on counting, so those answers still find their loads and cannot be taken for
  // newer ones.
  network_ = makeNetwork();
}

void AdService::initialise(Initialised done, const engine::Component* owner) {
  initialised_ = true;
  watch(owner);
  // Built now and copied into the call, so a configure() before the next pump does not alter what
  // is reported.
  InitialisationStatus status{settings_.serverUrl.empty() ? "test" : settings_.serverUrl};
  raise(
      nullptr,
      [done = std::move(done), status] {
        if (done) done(status);
      },
      owner);
}

void AdService::loadInterstitial(std::string unitId, const AdRequest& request, InterstitialLoaded done,
                                 const engine::Component* owner) {
  Pending pending;
  pending.owner = owner;
  pending.interstitialDone = std::move(done);
  order(AdFormat::Interstitial, std::move(unitId), request, std::move(pending));
}

void AdService::loadRewarded(std::string unitId, const AdRequest& request, RewardedLoaded done,
                             const engine::Component* owner) {
  Pending pending;
  pending.owner = owner;
  pending.rewardedDone = std::move(done);
  order(AdFormat::Rewarded, std::move(unitId), request, std::move(pending));
}

std::unique_ptr<BannerView> AdService::createBanner(std::string unitId, BannerSize size,
                                                    BannerPosition position) {
  auto banner = std::make_unique<BannerView>(*this, std::move(unitId), size, position);
  // The list holds a plain pointer while the caller owns the banner; forget() takes it out again.
  banners_.push_back(banner.get());
  return banner;
}

// If order 7 is replaced by order 8, the answer to 7 is ignored whether it is still on its way or
// already held.
void AdService::loadBanner(BannerView& banner, const AdRequest& request) {
  // A new load replaces one still pending.
  std::erase_if(pending_, [&](const Pending& p) { return p.banner == &banner; });
  Pending pending;
  pending.banner = &banner;
  order(AdFormat::Banner, banner.unitId(), request, std::move(pending));
}

void AdService::order(AdFormat format, std::string unitId, const AdRequest& request, Pending pending) {
  watch(pending.owner);
  pending.id = nextOrder_++;
  pending.format = format;
  pending.requestedAt = now();
  const std::uint64_t id = pending.id;
  pending_.push_back(std::move(pending));
  // The callback runs on a worker thread, so it may touch only inbox_; the other members have no
  // lock.
  network_->load({id, format, std::move(unitId), request},
                 [this](AdAnswer answer) { inbox_.post(std::move(answer)); });
}

float AdService::rewardSecondsLeft() const {
  if (!shown_ || shown_->format() != AdFormat::Rewarded || rewardEarned_) return 0;
  return static_cast<float>(std::max(0.0, rewardDueAt_ - now()));
}

void AdService::pump(double unscaledTime) {
  now_ = unscaledTime;
  const bool mail = inbox_.hasMail();
  // Loads still waiting in pending_ need no work until mail arrives, so they do not keep the pump
  // busy.
  if (!mail && held_.empty() && queued_.empty() && !shown_) return;
  if (mail) takeArrived();
  // Delivery comes before the raising step, so an ad opened from a load's completion gets its
  // opened event in this same pump.
  deliverDue();
  if (shown_ && shown_->format() == AdFormat::Rewarded && !rewardEarned_ && now() >= rewardDueAt_) {
    // Set at once, so the reward is queued a single time per showing.
    rewardEarned_ = true;
    auto* ad = static_cast<RewardedAd*>(shown_);
    raise(ad, [ad] {
      // Copies first: the callback may destroy the ad (to load the next).
      const RewardedAd::RewardEarned earned = ad->onEarned_;
      const AdReward reward = ad->reward();
      if (earned) earned(reward);
    });
  }
  raiseQueued();
}

void AdService::afterLateFrame(engine::Scene& scene) {
  pump(scene.context().time ? scene.context().time->unscaledTime : now_);
  // Keys, like touches, do not reach the game under a full-screen ad.
  if (engine::Application* app = scene.context().app) app->keyboard().setMuted(shown_ != nullptr);
  if (!overlay_) overlay_ = std::make_unique<AdOverlay>(*this);
  // Comparing versions folds several changes into one rebuild: a step from 3 to 5 is drawn once.
  // While a full-screen ad is up, sync() runs without a change too, for the countdown; unchanged
  // banners alone need nothing.
  const bool changedSinceDrawn = drawnVersion_ != stateVersion_;
  if (!changedSinceDrawn && !shown_ && !overlay_->lost()) return;
  drawnVersion_ = stateVersion_;
  overlay_->sync(scene, changedSinceDrawn);
}

void AdService::takeArrived() {
  inbox_.takeInto(arrived_);
  for (AdAnswer& answer : arrived_) {
    const auto pending = std::find_if(pending_.begin(), pending_.end(),
                                      [&](const Pending& p) { return p.id == answer.orderId; });
    if (pending == pending_.end()) continue;  // its owner or banner went
    // The hold counts from the request, not from the arrival: asked at 10.0 with a hold of 0.5, an
    // answer arriving at 10.2 is due at 10.5. One arriving at 11 is due at once.
    const double dueAt = pending->requestedAt + answer.holdSeconds;
    held_.push_back({std::move(answer), dueAt});
  }
  arrived_.clear();
}

void AdService::deliverDue() {
  // Taken out first: a completion may start loads and destroy ads.
  const double t = now();
  // Answers that are due together keep their order of arrival, whatever their due times.
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->dueAt <= t) {
      due_.push_back(std::move(it->answer));
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  for (AdAnswer& answer : due_) deliver(answer);
  due_.clear();
}

void AdService::deliver(AdAnswer& answer) {
  // Looked up again, because the load may have been cancelled while its answer was held, or by a
  // completion earlier in this batch.
  const auto found = std::find_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.id == answer.orderId; });
  if (found == pending_.end()) return;
  // Moved out and erased before the completion runs: it may start another load, which grows
  // pending_ and would invalidate the iterator.
  Pending pending = std::move(*found);
  pending_.erase(found);
  if (pending.banner) {
    pending.banner->answered(answer);
    return;
  }
  if (pending.format == AdFormat::Interstitial) {
    if (!pending.interstitialDone) return;
    if (answer.error) return pending.interstitialDone(nullptr, std::move(answer.error));
    pending.interstitialDone(std::make_unique<InterstitialAd>(*this, answer), std::nullopt);
  } else {
    if (!pending.rewardedDone) return;
    if (answer.error) return pending.rewardedDone(nullptr, std::move(answer.error));
    pending.rewardedDone(std::make_unique<RewardedAd>(*this, answer), std::nullopt);
  }
}

void AdService::raise(const void* source, std::function<void()> call, const engine::Component* owner) {
  queued_.push_back({source, owner, std::move(call)});
}

void AdService::raiseQueued() {
  // Events queued by the calls below land in queued_ and wait for the next pump, so listeners that
  // keep raising events cannot hold up the frame.
  raising_.swap(queued_);
  // By index: a call may destroy an ad, which blanks its later entries here.
  for (std::size_t i = 0; i < raising_.size(); ++i) {
    if (!raising_[i].call) continue;
    // The local copy keeps the callable alive while it runs, even if it destroys its own ad. A
    // moved-from std::function has no specified content, hence the explicit null.
    const std::function<void()> call = std::move(raising_[i].call);
    raising_[i].call = nullptr;
    call();
  }
  raising_.clear();
}

void AdService::dropRaised(const std::function<bool(const Raised&)>& which) {
  std::erase_if(queued_, which);
  // raiseQueued() may be walking raising_ by index right now, so entries are blanked there and not
  // erased.
  for (Raised& raised : raising_)
    if (raised.call && which(raised)) raised.call = nullptr;
}

void AdService::watch(const engine::Component* owner) {
  if (!owner) return;
  engine::Scene& scene = owner->scene();
  if (watched_ == &scene) return;
  if (watched_) watched_->removeObserver(*this);
  watched_ = &scene;
  scene.addObserver(*this);
}

void AdService::open(FullScreenAd& ad) {
  using State = FullScreenAd::State;
  if (ad.state_ == State::Destroyed) return;
  // A Ready ad refused because another is up stays Ready and can be opened later; one that is
  // showing or spent is refused for good.
  if (ad.state_ != State::Ready || shown_) {
    const AdError error = ad.state_ == State::Ready
                              ? AdError{AdError::AnotherAdShowing, "Another ad is showing."}
                              : AdError{AdError::AlreadyShown, "The ad has already been shown."};
    raise(&ad, [&ad, error] { callCopy(ad.events_.failedToOpen, error); });
    return;
  }
  ad.state_ = State::Showing;
  shown_ = &ad;
  changed();
  rewardEarned_ = false;
  // Opened at 20.0 with 5 seconds, the reward is due at 25.0; a negative setting counts as 0.
  // Interstitials set this too, but pump() checks the format.
  rewardDueAt_ = now() + std::max(0.0f, settings_.rewardSeconds);
  // One entry each: a listener may destroy the ad, which drops the rest.
  raise(&ad, [&ad] { callCopy(ad.events_.opened); });
  raise(&ad, [&ad] { callCopy(ad.events_.impression); });
  raise(&ad, [&ad] { callCopy(ad.events_.paid, ad.value_); });
}

void AdService::closeShownAd() {
  if (!shown_) return;
  FullScreenAd& ad = *shown_;
  // Cleared before the closed listener runs, so that listener can already open another ad.
  shown_ = nullptr;
  changed();
  ad.state_ = FullScreenAd::State::Spent;
  // A reward earned in this frame's pump is already queued before this.
  raise(&ad, [&ad] { callCopy(ad.events_.closed); });
}

void AdService::clickShownAd() {
  if (!shown_) return;
  FullScreenAd& ad = *shown_;
  raise(&ad, [&ad] { callCopy(ad.events_.clicked); });
}

void AdService::clickBanner(const BannerView* banner) {
  // The overlay may still hold a banner destroyed since it was drawn.
  const auto found = std::find(banners_.begin(), banners_.end(), banner);
  // The pointer is only compared until it is found in the list, and dereferenced after that.
  if (found == banners_.end()) return;
  BannerView& live = **found;
  raise(&live, [&live] { callCopy(live.events_.clicked); });
}

void AdService::forget(FullScreenAd& ad) {
  if (shown_ == &ad) {
    shown_ = nullptr;
    changed();
  }
  // The queued calls refer to the ad by reference, so none may outlive it. No closed event
  // replaces them.
  dropRaised([&](const Raised& r) { return r.source == &ad; });
}

void AdService::forget(BannerView& banner) {
  if (banner.loaded()) changed();
  std::erase(banners_, &banner);
  // deliver() would call answered() through this pointer, so the pending load has to go with the
  // banner.
  std::erase_if(pending_, [&](const Pending& p) { return p.banner == &banner; });
  dropRaised([&](const Raised& r) { return r.source == &banner; });
}

void AdService::componentRemoved(engine::Component& component) {
  // Called for removed components whether or not they own a load, so the usual case leaves early.
  // raising_ counts because a listener may destroy a component midway.
  if (pending_.empty() && queued_.empty() && raising_.empty()) return;
  std::erase_if(pending_, [&](const Pending& p) { return p.owner == &component; });
  dropRaised([&](const Raised& r) { return r.owner == &component; });
}

void AdService::sceneEnding(engine::Scene&) {
  // Loads and events without an owner survive the change of scene.
  std::erase_if(pending_, [](const Pending& p) { return p.owner != nullptr; });
  dropRaised([](const Raised& r) { return r.owner != nullptr; });
  watched_ = nullptr;
}

}  // namespace kits
