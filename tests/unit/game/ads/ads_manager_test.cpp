// AdsManager: the counter gates (which calls ask for an interstitial, which
// bring the banner back), "RemoveAds" on every operation, the banner opened
// `time` seconds in, cagır 3 s in, and a divisor set below 1 while running.

#include "game/ads/ads_manager.h"

#include <algorithm>
#include <vector>

#include "ads_app.h"
#include "game/save/preference_keys.h"

namespace game::adstest {
namespace {

using Gate = void (AdsManager::*)();

// Wires an AdsManager to an interstitial, a rewarded ad and an optional banner, then calls its
// public operations and watches the effect on all three. The interstitial gates are judged by
// counting log lines, the banner by isShowed and visible(), and full-screen ads by what the
// service has up. Tests of the gates first run past the banner's opening delay, so the manager's
// timed steps are over before the calls under test begin. Loops over cases drop the app and the
// service after each case, so that counters start again from zero.
class AdsManagerTest : public AdsApp {
 protected:
  // The four components as the gameplay scene has them, the banner's object
  // inactive until the manager opens it.
  AdsManager& manager(bool withBanner = true) {
    gecis = &interstitial();
    reward = &rewarded();
    bannerReklam = withBanner ? &banner(false) : nullptr;
    AdsManager& m = add<AdsManager>("Ads");
    m.adsGecis = gecis;
    m.odulluReklam = reward;
    m.bannerReklam = bannerReklam;
    return m;
  }
  // Runs until the banner is up and both full-screen ads are loaded.
  void bannerUpAndAdsLoaded(float bannerTime = 5) {
    // With the default of 5 s this also passes the 3 s at which cagır runs, so it cannot hide the
    // banner in the middle of a test.
    seconds(bannerTime + 0.1f);
    ASSERT_TRUE(framesUntil([&] {
      return gecis->interstitialAd && reward->ready() && (!bannerReklam || bannerReklam->banner->visible());
    }));
  }
  // An interstitial was asked for: shown, or not ready and reloading.
  int interstitialAsks() const {
    // Show logs one of these two lines when it is asked, so the sum counts asks whether or not an
    // ad was ready. With ads removed neither line appears.
    return linesWith("Showing interstitial ad.") + linesWith("Interstitial ad is not ready yet.");
  }

  AdsGecis* gecis = nullptr;
  odulluReklam* reward = nullptr;
  BannerReklam* bannerReklam = nullptr;
};

struct GateRun {
  const char* name;
  std::vector<Gate> calls;
  std::vector<bool> due;  // whether each call asks for an interstitial
};

// A gate tests the count before raising it: with a divisor of 4, counts 0, 4 and 8 are due, which
// are calls 1, 5 and 9. In the last run byCounter comes after two shared calls and one passenger
// call, sees 2 and is not due; a single counter for all three would have given 3, and a due call.
TEST_F(AdsManagerTest, TheCounterGatesAskForAnInterstitialOnTheirTurnsOnly) {
  const Gate every4 = &AdsManager::ShowInterstitial;
  const Gate byCounter = &AdsManager::ShowInterstitialByCounter;
  const Gate passenger = &AdsManager::showPassengerAd;
  const GateRun runs[] = {
      {"ShowInterstitial: 1st, 5th, 9th",
       {every4, every4, every4, every4, every4, every4, every4, every4, every4},
       {true, false, false, false, true, false, false, false, true}},
      {"ShowInterstitialByCounter: 1st, 4th, 7th",
       {byCounter, byCounter, byCounter, byCounter, byCounter, byCounter, byCounter},
       {true, false, false, true, false, false, true}},
      {"one shared counter: 0 mod 4, 1 mod 3, 2 mod 3, 3 mod 3",
       {every4, byCounter, byCounter, byCounter},
       {true, false, false, true}},
      {"the passenger counter apart from the other two",
       {every4, every4, passenger, byCounter, passenger, passenger, passenger, passenger},
       {true, false, true, false, false, false, false, true}},
  };
  for (const GateRun& run : runs) {
    SCOPED_TRACE(run.name);
    start(testNetwork(0));
    AdsManager& m = manager();
    bannerUpAndAdsLoaded();
    for (std::size_t i = 0; i < run.calls.size(); ++i) {
      // The log keeps growing through a run, so each call is judged by the difference it makes.
      const int before = interstitialAsks();
      (m.*run.calls[i])();
      EXPECT_EQ(interstitialAsks() - before, run.due[i] ? 1 : 0) << "call " << i + 1;
      // A due call takes the banner down; any other brings it back.
      EXPECT_EQ(bannerReklam->isShowed, !run.due[i]) << "call " << i + 1;
      // Closing leaves a spent ad in the component. The next due call then logs not ready and
      // reloads, which still counts as an ask.
      if (service->shownAd()) service->closeShownAd();
      frames(1);
    }
    app.reset();
    service.reset();
  }
}

TEST_F(AdsManagerTest, ADueCallWhoseAdIsNotReadyStillSpendsItsTurn) {
  start(testNetwork(0));
  AdsManager& m = manager();
  bannerUpAndAdsLoaded();
  m.ShowInterstitial();  // shows the first ad
  service->closeShownAd();
  // Counts 1, 2 and 3: none is divisible by 4.
  for (int i = 0; i < 3; ++i) m.ShowInterstitial();
  m.ShowInterstitial();  // 5th: the spent ad is replaced, nothing shown
  EXPECT_EQ(errorsWith("Interstitial ad is not ready yet."), 1);
  EXPECT_EQ(service->shownAd(), nullptr);
  EXPECT_EQ(m.adsCount(), 5);
  ASSERT_TRUE(framesUntil([&] { return gecis->interstitialAd != nullptr; }));
  // This call sees count 5, and 5 mod 4 is 1. The failed fifth call is not made up for; the next
  // turn comes at count 8.
  m.ShowInterstitial();  // 6th: not due, though an ad is ready
  EXPECT_EQ(service->shownAd(), nullptr);
}

// One operation called once with RemoveAds set to 1. removedLines is the number of "Reklam goster
// Kapalı" lines that call adds, and fullScreenUp tells whether a full-screen ad is showing
// afterwards.
struct RemovedCase {
  const char* name;
  Gate operation;
  bool bannerUpAfter;
  int removedLines;
  bool fullScreenUp;
};

TEST_F(AdsManagerTest, RemoveAdsStopsInterstitialsAndTheBannerButNotRewardedAds) {
  const RemovedCase cases[] = {
      {"a due gate", &AdsManager::ShowInterstitial, false, 1, false},
      {"a due counted gate", &AdsManager::ShowInterstitialByCounter, false, 1, false},
      {"a due passenger gate", &AdsManager::showPassengerAd, false, 1, false},
      {"the direct show leaves the banner alone", &AdsManager::DirectGecisShow, true, 1, false},
      {"a rewarded money ad", &AdsManager::ShowRewardedVideo, false, 0, true},
      {"a rewarded fuel ad", &AdsManager::ShowRewardedVideoFUEL, false, 0, true},
      {"ShowBanner takes it down", &AdsManager::ShowBanner, false, 0, false},
      {"HideBanner", &AdsManager::HideBanner, false, 0, false},
      {"cagır", &AdsManager::cagır, false, 0, false},
  };
  for (const RemovedCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(testNetwork(0));
    prefs().setInt(keys::RemoveAds, 1);
    AdsManager& m = manager();
    bannerUpAndAdsLoaded();
    ASSERT_TRUE(bannerReklam->isShowed) << "a banner made while ads are removed stays up at first";
    // Taken after the banner is up, so lines logged while starting are not charged to the
    // operation.
    const int removedBefore = linesWith("Reklam goster Kapalı");
    (m.*c.operation)();
    frames(1);
    EXPECT_EQ(linesWith("Reklam goster Kapalı") - removedBefore, c.removedLines);
    EXPECT_EQ(interstitialAsks(), 0);
    EXPECT_EQ(bannerReklam->isShowed, c.bannerUpAfter);
    EXPECT_EQ(bannerReklam->banner->visible(), c.bannerUpAfter);
    EXPECT_EQ(service->shownAd() != nullptr, c.fullScreenUp);
    app.reset();
    service.reset();
  }
}

TEST_F(AdsManagerTest, WithAdsRemovedANotDueCallFindsTheBannerDownAndKeepsItDown) {
  start(testNetwork(0));
  prefs().setInt(keys::RemoveAds, 1);
  AdsManager& m = manager();
  bannerUpAndAdsLoaded();
  m.ShowInterstitial();  // due: hides, logs
  m.ShowInterstitial();  // not due: showBanner, which hides again
  EXPECT_FALSE(bannerReklam->isShowed);
  EXPECT_FALSE(bannerReklam->banner->visible());
  // The count goes up even when ads are removed, so turns pass just as they do with ads on.
  EXPECT_EQ(m.adsCount(), 2);
  EXPECT_EQ(linesWith("Reklam goster Kapalı"), 1);
}

TEST_F(AdsManagerTest, TheBannerOpensAfterTimeAndCagirRunsAtThreeSeconds) {
  struct Case {
    float time;
    bool upAfterCagir;  // with ads removed
  };
  for (const Case c : {Case{5, true}, Case{1, false}}) {
    SCOPED_TRACE(c.time);
    start(testNetwork(0));
    prefs().setInt(keys::RemoveAds, 1);
    AdsManager& m = manager();
    // Set before the first frame runs, so the opening delay is this case's value and not the
    // default.
    m.time = c.time;
    frames(1);
    seconds(c.time - 0.1f);
    EXPECT_FALSE(bannerReklam->object().activeSelf());
    EXPECT_EQ(bannerReklam->banner, nullptr);
    seconds(0.2f);
    EXPECT_TRUE(bannerReklam->object().activeSelf());
    // An active object still needs a frame of its own before BannerReklam creates its banner.
    frames(1);
    ASSERT_NE(bannerReklam->banner, nullptr);
    // For time 1 about 1.15 s have passed, so 2.15 s more lead to 3.3 s. For time 5 the difference
    // is negative and max turns it into no wait, as 3 s is long past.
    seconds(std::max(0.0f, 3.3f - (c.time + 0.15f)));  // past 3 s
    // At 3 s cagır found no banner yet (time 5) or hid the one up (time 1).
    EXPECT_EQ(bannerReklam->isShowed, c.upAfterCagir);
    app.reset();
    service.reset();
  }
}

TEST_F(AdsManagerTest, APausedGameDelaysTheBanner) {
  start(testNetwork(0));
  AdsManager& m = manager();
  frames(1);
  app->setTimeScale(0);
  // Twice the banner's delay, counted in frames that run while game time stands still.
  seconds(10);
  EXPECT_FALSE(bannerReklam->object().activeSelf());
  app->setTimeScale(1);
  // The whole delay is still to come once the time scale is back at 1; the paused frames took
  // nothing off it.
  seconds(5.1f);
  EXPECT_TRUE(bannerReklam->object().activeSelf());
  EXPECT_EQ(m.passengerCount(), 0);
}

TEST_F(AdsManagerTest, WithoutABannerEveryBannerStepIsSkipped) {
  start(testNetwork(0));
  AdsManager& m = manager(false);
  bannerUpAndAdsLoaded();
  for (Gate g : {&AdsManager::ShowInterstitial, &AdsManager::ShowInterstitial, &AdsManager::ShowBanner,
                 &AdsManager::HideBanner, &AdsManager::cagır, &AdsManager::DirectGecisShow})
    (m.*g)();
  // The first ShowInterstitial is due at count 0 and the second is not; DirectGecisShow makes the
  // other ask, as it does not wait for a turn.
  EXPECT_EQ(interstitialAsks(), 2);
  // The screen is free for this ad: the direct show found the first interstitial spent and took it
  // down.
  m.ShowRewardedVideo();
  EXPECT_NE(service->shownAd(), nullptr);
}

TEST_F(AdsManagerTest, ADivisorSetBelowOneWhileRunningCountsWithOneAndWarnsOnce) {
  start(testNetwork(0));
  AdsManager& m = manager();
  bannerUpAndAdsLoaded();
  // A remainder by zero is undefined in C++, so the manager has to replace the value before it
  // divides.
  m.adsbolu = 0;
  for (int i = 0; i < 3; ++i) m.ShowInterstitialByCounter();
  EXPECT_EQ(interstitialAsks(), 3) << "every call is due with a divisor of 1";
  int warnings = 0;
  for (const auto& line : log.lines())
    warnings += line.level == engine::LogLevel::warning && line.text.find("adsbolu 0") != std::string::npos;
  // Three calls met the same bad divisor, yet the warning is given for the value and not for each
  // call.
  EXPECT_EQ(warnings, 1);
  // A different bad value gets its own warning, even though one was already given for 0.
  m.adsbolu = -2;
  m.ShowInterstitialByCounter();
  EXPECT_EQ(linesWith("adsbolu -2 is below 1"), 1);
}

}  // namespace
}  // namespace game::adstest
