/*
 * Checks the promises AdService makes on top of its test network: a load ends in one completion
 * raised from a pump, a shown ad queues its events for the next pump, and a banner follows its
 * load and hide calls. Most tests wrap the service in Frames, which moves the clock on by 1/60 s
 * per pump, and wait with until(), which also sleeps so that worker threads can answer. Results
 * land in a Loaded or in captured locals, so these must stay in place while a load is out.
 */
#include "kits/ads/ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ad_test_support.h"

namespace {

using namespace kits;
using adtest::Frames;
using adtest::Loaded;

TEST(AdService, AWorkerThreadsAnswerReachesTheGameOnlyInsideThePumpOnItsThread) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork());
  Frames frames(service);
  // True only around the frame() call below, so the callback can tell whether it runs inside a
  // pump.
  bool pumping = false;
  int calls = 0;
  std::thread::id calledOn;
  const auto mainThread = std::this_thread::get_id();
  service.loadInterstitial("unit", AdRequest().addKeyword("trucks"),
                           [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                             ++calls;
                             EXPECT_TRUE(pumping) << "raised outside the frame's ad step";
                             EXPECT_TRUE(ad) << (error ? error->text() : "");
                             calledOn = std::this_thread::get_id();
                           });
  // The worker has long answered; without a pump the game hears nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(frames.until([&] {
    pumping = true;
    frames.frame();
    pumping = false;
    return calls > 0;
  }));
  EXPECT_EQ(calledOn, mainThread);
  // Half a second more on the clock, in which a repeated completion would show up.
  frames.frames(30);
  EXPECT_EQ(calls, 1);
}

// The code and message are compared only when an error came, so the filled row's values for them
// are never read.
struct LoadCase {
  const char* name;
  float fillRate;
  std::optional<AdError> forced;
  bool filled;
  AdError::Code code;
  const char* message;
};

class EveryLoad : public testing::TestWithParam<LoadCase> {};

// Loads both full screen formats from one service and waits on pendingLoads() instead of the call
// counts. A load that ended without calling back would therefore reach the checks below and fail
// there, not time out.
TEST_P(EveryLoad, EndsInExactlyOneCompletionWithAnAdOrAnError) {
  const LoadCase& c = GetParam();
  AdServiceSettings settings = adtest::testNetwork(0, c.fillRate);
  settings.test.forcedError = c.forced;
  AdService service(HH_SOURCE_CONTENT, settings);
  Frames frames(service);
  Loaded interstitial, rewarded;
  service.loadInterstitial("unit-a", AdRequest(), interstitial.interstitialDone());
  service.loadRewarded("unit-b", AdRequest(), rewarded.rewardedDone());
  ASSERT_TRUE(frames.until([&] { return service.pendingLoads() == 0; }));
  frames.frames(30);
  for (const Loaded* loaded : {&interstitial, &rewarded}) {
    EXPECT_EQ(loaded->calls, 1);
    // Each Loaded is filled by one format's callback, so its other pointer stays null and either
    // one counts as the ad.
    const bool gotAd = loaded->interstitial || loaded->rewarded;
    EXPECT_EQ(gotAd, c.filled);
    EXPECT_EQ(loaded->error.has_value(), !c.filled);
    if (loaded->error) {
      EXPECT_EQ(loaded->error->code, c.code);
      EXPECT_EQ(loaded->error->message, c.message);
    }
  }
  if (c.filled) {
    EXPECT_EQ(interstitial.interstitial->responseInfo().unitId, "unit-a");
    EXPECT_EQ(interstitial.interstitial->creative().texture, "textures/ad_interstitial.png");
    EXPECT_EQ(rewarded.rewarded->creative().texture, "textures/ad_rewarded.png");
    EXPECT_EQ(rewarded.rewarded->responseInfo().network, "test");
  }
}

// The forcedError row keeps a fill rate of 1, so its failure can only come from the forced error
// and not from a missed fill.
INSTANTIATE_TEST_SUITE_P(
    TestNetwork, EveryLoad,
    testing::Values(LoadCase{"filled", 1, std::nullopt, true, AdError::Internal, ""},
                    LoadCase{"noFill", 0, std::nullopt, false, AdError::NoFill, "No fill."},
                    LoadCase{"forcedError", 1, AdError{AdError::NetworkError, "Forced failure."}, false,
                             AdError::NetworkError, "Forced failure."}),
    [](const auto& info) { return std::string(info.param.name); });

// At a rate of 0.5 the six loads give exactly three ads: loads 1, 3 and 5 miss and loads 2, 4 and
// 6 fill. The pattern is fixed, not random, which lets the test compare the whole string.
TEST(AdService, TheFillRateIsSpreadEvenlyOverTheLoads) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork(0, 0.5f));
  Frames frames(service);
  // Sized before the first load because interstitialDone() captures the address of its element.
  // Growing the vector later would move the elements and leave those callbacks pointing at freed
  // memory.
  std::vector<Loaded> loads(6);
  for (Loaded& loaded : loads) service.loadInterstitial("unit", AdRequest(), loaded.interstitialDone());
  ASSERT_TRUE(frames.until([&] { return service.pendingLoads() == 0; }));
  std::string pattern;
  for (const Loaded& loaded : loads) pattern += loaded.interstitial ? 'A' : '-';
  EXPECT_EQ(pattern, "-A-A-A");
}

TEST(AdService, TheLatencyHoldsTheAnswerUntilItHasPassedOnTheClock) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork(0.5f));
  Loaded loaded;
  // Sets the clock before the load, so the 0.5 s latency runs from 10.0 and the answer is due at
  // 10.5. The pumps at 10.49 fall just short of it, and the one at exactly 10.5 is enough.
  service.pump(10.0);
  service.loadInterstitial("unit", AdRequest(), loaded.interstitialDone());
  // Long enough in real time for the worker; the clock stands before the latency.
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    service.pump(10.49);
  }
  EXPECT_EQ(loaded.calls, 0);
  service.pump(10.5);
  EXPECT_EQ(loaded.calls, 1);
  EXPECT_TRUE(loaded.interstitial);
}

TEST(AdService, AnInitialisationIsAnsweredInTheNextPumpAndASecondIsAccepted) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork());
  std::vector<std::string> answers;
  service.initialise([&](const InitialisationStatus& status) { answers.push_back(status.network); });
  service.initialise([&](const InitialisationStatus& status) { answers.push_back(status.network); });
  // Neither call answers from inside initialise(); one pump then answers both.
  EXPECT_TRUE(answers.empty());
  service.pump(0.1);
  EXPECT_EQ(answers, (std::vector<std::string>{"test", "test"}));
  EXPECT_TRUE(service.initialised());
}

// A loaded ad of each format, from a service with no latency.
class ShownAds : public testing::Test {
 protected:
  ShownAds() : service(HH_SOURCE_CONTENT, adtest::testNetwork()), frames(service) {}

  std::unique_ptr<InterstitialAd> interstitial() {
    Loaded loaded;
    service.loadInterstitial("unit", AdRequest(), loaded.interstitialDone());
    // The callback points into the local Loaded, so the wait must see the call before this
    // function returns. If the load fails or times out, the caller gets a null pointer, which is
    // why some tests assert on it.
    EXPECT_TRUE(frames.until([&] { return loaded.calls > 0; }));
    return std::move(loaded.interstitial);
  }
  std::unique_ptr<RewardedAd> rewarded() {
    Loaded loaded;
    service.loadRewarded("unit", AdRequest(), loaded.rewardedDone());
    EXPECT_TRUE(frames.until([&] { return loaded.calls > 0; }));
    return std::move(loaded.rewarded);
  }
  // Turns each event into one string in a shared list, so a test can compare the order and the
  // contents of events in a single check. Handlers are assigned, not added, so any set earlier on
  // the ad are replaced.
  void listen(FullScreenAd& ad) {
    ad.events().opened = [this] { heard.push_back("opened"); };
    ad.events().impression = [this] { heard.push_back("impression"); };
    ad.events().paid = [this](const AdValue& value) {
      heard.push_back("paid " + std::to_string(value.micros) + " " + value.currency);
    };
    ad.events().clicked = [this] { heard.push_back("clicked"); };
    ad.events().closed = [this] { heard.push_back("closed"); };
    ad.events().failedToOpen = [this](const AdError& error) { heard.push_back("failed: " + error.message); };
  }

  // Declared before frames, which keeps a reference to it and is built from it in the constructor.
  AdService service;
  Frames frames;
  std::vector<std::string> heard;
};

TEST_F(ShownAds, AnInterstitialCanBeShownOnceAndItsEventsComeInTheNextPump) {
  auto ad = interstitial();
  ASSERT_TRUE(ad);
  listen(*ad);
  EXPECT_TRUE(ad->canShow());
  ad->show();
  // The ad is spent and the service reports it as shown as soon as show() returns, although the
  // opened event still waits for the next pump.
  EXPECT_FALSE(ad->canShow());
  EXPECT_EQ(service.shownAd(), ad.get());
  EXPECT_TRUE(heard.empty()) << "raised from inside show()";
  frames.frame();
  // The click, the close and the second show() all happen between two pumps. Their events arrive
  // together in the following frame, in the order of the calls, with the refused show() reported
  // last through failedToOpen.
  service.clickShownAd();
  service.closeShownAd();
  EXPECT_EQ(service.shownAd(), nullptr);
  ad->show();  // spent
  frames.frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "impression", "paid 1000 USD", "clicked", "closed",
                                             "failed: The ad has already been shown."}));
  EXPECT_FALSE(ad->canShow());
}

TEST_F(ShownAds, ASecondAdCannotOpenOverTheOneUp) {
  auto first = interstitial();
  auto second = rewarded();
  // Only the second ad is listened to, so the first one's opened, impression and paid events stay
  // out of the comparison.
  listen(*second);
  first->show();
  second->show([](const AdReward&) {});
  frames.frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"failed: Another ad is showing."}));
  // A refusal because another ad is up does not use the ad up, unlike a show() that opened it.
  EXPECT_TRUE(second->canShow()) << "it stays ready for later";
  EXPECT_EQ(service.shownAd(), first.get());
}

TEST_F(ShownAds, ARewardedAdPaysOnceWhenItsCountdownRunsOut) {
  auto ad = rewarded();
  listen(*ad);
  int rewards = 0;
  AdReward paid;
  ad->show([&](const AdReward& reward) {
    ++rewards;
    paid = reward;
    heard.push_back("reward");
  });
  // testNetwork() sets a countdown of 5 s. These 240 frames are 4 s, leaving 1 s with a tolerance
  // of three frames. The next 61 bring the total to 301 frames, about 5.02 s, one frame past the
  // end.
  frames.frames(60 * 4);
  EXPECT_EQ(rewards, 0);
  EXPECT_NEAR(service.rewardSecondsLeft(), 1.0f, 0.05f);
  frames.frames(61);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(service.rewardEarned());
  frames.frames(120);  // still up: the reward is not paid again
  service.closeShownAd();
  frames.frames(10);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(paid.type, "coins");
  EXPECT_EQ(paid.amount, 10);
  EXPECT_EQ(heard.back(), "closed");
  // The reward callback writes to the same list as the events, which shows that the reward came
  // before the close and that nothing was raised between them.
  EXPECT_EQ(heard[heard.size() - 2], "reward");
}

TEST_F(ShownAds, ARewardedAdClosedEarlyPaysNothing) {
  auto ad = rewarded();
  int rewards = 0;
  ad->show([&](const AdReward&) { ++rewards; });
  frames.frames(60 * 4);
  service.closeShownAd();
  // Four seconds before the close and three after make 7 s, so a countdown that kept running on a
  // closed ad would pass 5 s and pay here.
  frames.frames(60 * 3);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(ad->canShow());
}

TEST_F(ShownAds, TheRewardCallbackMayDestroyItsAdAndLoadTheNext) {
  std::unique_ptr<RewardedAd> held = rewarded();
  listen(*held);
  int rewards = 0;
  Loaded next;
  // The callback runs while the service is handling this very ad. Once it returns, the service
  // must not touch the ad again, and it must accept a load started from within the callback.
  held->show([&](const AdReward&) {
    ++rewards;
    held->destroy();
    held.reset();
    service.loadRewarded("unit", AdRequest(), next.rewardedDone());
  });
  // The clock has to cover the 5 s countdown and then the next load: a little over 300 frames at a
  // millisecond or more each, within the 20 s of real time that until() allows.
  ASSERT_TRUE(frames.until([&] { return next.calls > 0; }));
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(service.shownAd(), nullptr);
  EXPECT_TRUE(next.rewarded && next.rewarded->canShow());
  // The destroyed ad's closed event never comes.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "closed"), 0);
}

TEST_F(ShownAds, DestroyingAnAdDropsItsQueuedEvents) {
  auto ad = interstitial();
  listen(*ad);
  ad->show();
  // The events queued by show() are still waiting for a pump at this point. destroy() has to drop
  // them and also free the place of the shown ad.
  ad->destroy();
  frames.frames(5);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(service.shownAd(), nullptr);
}

// A banner needs no show() after loading. Hiding it keeps the loaded creative, so a later show()
// brings it back without a second load.
TEST(Banner, ShowsItselfOnceLoadedAndStaysLoadedWhileHidden) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork());
  Frames frames(service);
  auto banner = service.createBanner("banner", kStandardBanner, BannerPosition::Top);
  int loadedEvents = 0;
  banner->events().loaded = [&] { ++loadedEvents; };
  EXPECT_FALSE(banner->visible());
  banner->load(AdRequest());
  ASSERT_TRUE(frames.until([&] { return loadedEvents > 0; }));
  EXPECT_TRUE(banner->visible());
  EXPECT_EQ(banner->creative().texture, "textures/ad_banner.png");
  banner->hide();
  EXPECT_FALSE(banner->visible());
  EXPECT_TRUE(banner->loaded());
  banner->show();
  EXPECT_TRUE(banner->visible());
  EXPECT_EQ(service.banners().size(), 1u);
  // The caller's pointer owns the banner; the service's list only follows it and drops the entry
  // when the banner goes.
  banner.reset();
  EXPECT_TRUE(service.banners().empty());
}

TEST(Banner, HiddenBeforeItsLoadEndsItStaysHidden) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork());
  Frames frames(service);
  auto banner = service.createBanner("banner", kStandardBanner, BannerPosition::Bottom);
  banner->load(AdRequest());
  // Comes while the load is still out. The finished load must respect it and not make the banner
  // visible as it otherwise would.
  banner->hide();
  ASSERT_TRUE(frames.until([&] { return banner->loaded(); }));
  EXPECT_FALSE(banner->visible());
}

TEST(Banner, AFailedLoadIsReportedAndShowsNothing) {
  // A fill rate of 0 makes the load miss. The error's text() puts the code in front of the
  // message, with NoFill as 3.
  AdServiceSettings settings = adtest::testNetwork(0, 0);
  AdService service(HH_SOURCE_CONTENT, settings);
  Frames frames(service);
  auto banner = service.createBanner("banner", kStandardBanner, BannerPosition::Bottom);
  std::vector<std::string> errors;
  banner->events().failedToLoad = [&](const AdError& error) { errors.push_back(error.text()); };
  banner->load(AdRequest());
  ASSERT_TRUE(frames.until([&] { return !errors.empty(); }));
  EXPECT_EQ(errors, (std::vector<std::string>{"Code: 3, Message: No fill."}));
  EXPECT_FALSE(banner->visible());
}

TEST(Banner, ADestroyedBannersPendingLoadIsDropped) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork());
  Frames frames(service);
  auto banner = service.createBanner("banner", kStandardBanner, BannerPosition::Top);
  bool heard = false;
  banner->events().loaded = [&] { heard = true; };
  banner->load(AdRequest());
  // The Banner object itself lives on, so it can still be asked whether it is visible. Its load
  // leaves the pending count at once, without a pump, and the sleep below lets the worker's late
  // answer arrive and find no taker.
  banner->destroy();
  EXPECT_EQ(service.pendingLoads(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  frames.frames(10);
  EXPECT_FALSE(heard);
  EXPECT_FALSE(banner->visible());
}

// The y axis points up, so a banner at the top has the larger y.
struct AnchorCase {
  BannerPosition position;
  float x, y;  // the rect's bottom-left corner on a 1920 x 1080 canvas
};

class BannerAnchors : public testing::TestWithParam<AnchorCase> {};

// Only geometry is tested: the banner is never loaded and the service never pumped.
TEST_P(BannerAnchors, PlaceTheStandardBannerAgainstTheirEdges) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork());
  auto banner = service.createBanner("banner", kStandardBanner, GetParam().position);
  const engine::Rect rect = banner->rectIn({1920, 1080});
  EXPECT_FLOAT_EQ(rect.min.x, GetParam().x);
  EXPECT_FLOAT_EQ(rect.min.y, GetParam().y);
  EXPECT_FLOAT_EQ(rect.size.x, 320);
  EXPECT_FLOAT_EQ(rect.size.y, 50);
}

// For a 320 x 50 banner on 1920 x 1080, the right edge gives x = 1920 - 320 = 1600 and the middle
// gives half of that, 800. The top gives y = 1080 - 50 = 1030 and the centre half of that, 515.
INSTANTIATE_TEST_SUITE_P(Seven, BannerAnchors,
                         testing::Values(AnchorCase{BannerPosition::Top, 800, 1030},
                                         AnchorCase{BannerPosition::Bottom, 800, 0},
                                         AnchorCase{BannerPosition::TopLeft, 0, 1030},
                                         AnchorCase{BannerPosition::TopRight, 1600, 1030},
                                         AnchorCase{BannerPosition::BottomLeft, 0, 0},
                                         AnchorCase{BannerPosition::BottomRight, 1600, 0},
                                         AnchorCase{BannerPosition::Centre, 800, 515}));

TEST(AdService, ANetworkReplacedWhileLoadsArePendingStillAnswersThem) {
  AdService service(HH_SOURCE_CONTENT, adtest::testNetwork(0.2f));
  Frames frames(service);
  Loaded first, second;
  service.loadInterstitial("unit", AdRequest(), first.interstitialDone());
  AdServiceSettings failing = adtest::testNetwork(0);
  failing.test.forcedError = AdError{AdError::NetworkError, "down"};
  // Swaps the network while the first load still waits out its 0.2 s. That load must get its ad
  // from the old settings, while the second, made afterwards, gets the new forced error. Having no
  // latency, the second may finish first, so the wait covers both.
  service.configure(failing);
  service.loadInterstitial("unit", AdRequest(), second.interstitialDone());
  ASSERT_TRUE(frames.until([&] { return first.calls > 0 && second.calls > 0; }));
  frames.frames(30);
  EXPECT_EQ(first.calls, 1);
  EXPECT_TRUE(first.interstitial);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.error->message, "down");
}

}  // namespace
