// AdsGecis: one interstitial loaded at the start, shown on request, replaced
// lazily at the request after a show; its log lines and its listeners.

#include "game/ads/ads_gecis.h"

#include "ads_app.h"

namespace game::adstest {
namespace {

// Runs an AdsGecis component frame by frame against an ad service and checks it from two sides:
// the lines it logs and the ad it holds in interstitialAd. A test starts the app, creates the
// component, lets a load finish over some frames, then calls Show and looks at service->shownAd().
// Completions arrive while frames run, so a state is waited for with framesUntil before it is
// used. Line counts run from the start of the test, so a second load reads as 2.
class AdsGecisTest : public AdsApp {};

TEST_F(AdsGecisTest, LoadsOnTheFirstFrameAndShowsTheLoadedAdAtTheFirstRequest) {
  start();
  AdsGecis& gecis = interstitial();
  frames(1);
  EXPECT_EQ(linesWith("Loading the interstitial ad."), 1);
  EXPECT_TRUE(service->initialised());
  ASSERT_TRUE(framesUntil([&] { return gecis.interstitialAd != nullptr; }));
  EXPECT_EQ(linesWith("Interstitial ad loaded with response : network: test, response id: "), 1);
  EXPECT_EQ(linesWith(", unit: test-interstitial"), 1);

  gecis.Show();
  EXPECT_EQ(linesWith("Showing interstitial ad."), 1);
  // Show does not give the ad away: the component goes on holding the very object that is on the
  // screen.
  EXPECT_EQ(service->shownAd(), gecis.interstitialAd.get());
  frames(1);
  EXPECT_EQ(linesWith("Interstitial ad full screen content opened."), 1);
  EXPECT_EQ(linesWith("Interstitial ad recorded an impression."), 1);
  EXPECT_EQ(linesWith("Interstitial ad paid 1000 USD."), 1);
  service->clickShownAd();
  service->closeShownAd();
  frames(1);
  EXPECT_EQ(linesWith("Interstitial ad was clicked."), 1);
  EXPECT_EQ(linesWith("Interstitial ad full screen content closed."), 1);
}

// Show does not check for a load already under way, so an early call leaves two running side by
// side.
TEST_F(AdsGecisTest, AShowBeforeTheFirstLoadCompletesLogsAndStartsASecondLoad) {
  start(testNetwork(0.5f));
  AdsGecis& gecis = interstitial();
  frames(1);
  gecis.Show();
  EXPECT_EQ(errorsWith("Interstitial ad is not ready yet."), 1);
  EXPECT_EQ(linesWith("Loading the interstitial ad."), 2);
  EXPECT_EQ(service->pendingLoads(), 2u);
  EXPECT_EQ(service->shownAd(), nullptr);
  // Both completions arrive; whichever is last is held, and it can be shown.
  ASSERT_TRUE(framesUntil([&] { return service->pendingLoads() == 0; }));
  EXPECT_EQ(linesWith("Interstitial ad loaded with response : "), 2);
  ASSERT_NE(gecis.interstitialAd, nullptr);
  EXPECT_TRUE(gecis.interstitialAd->canShow());
}

TEST_F(AdsGecisTest, ALoadFinishingWhileAnAdIsUpLeavesItUpUntilClosed) {
  start(testNetwork(0.5f));
  AdsGecis& gecis = interstitial();
  frames(1);
  gecis.Show();  // not ready: a second load, 1/60 s after the first
  ASSERT_TRUE(framesUntil([&] { return gecis.interstitialAd != nullptr; }));
  // The first load has landed and the second, begun one frame later, has not. The test needs this
  // short gap to show one ad while another is still on its way.
  ASSERT_EQ(service->pendingLoads(), 1u);
  gecis.Show();
  // Kept for its address: interstitialAd moves on to the later load, so it can no longer tell
  // which ad is up.
  kits::FullScreenAd* up = service->shownAd();
  ASSERT_NE(up, nullptr);
  ASSERT_TRUE(framesUntil([&] { return service->pendingLoads() == 0; }));
  EXPECT_EQ(service->shownAd(), up) << "the ad on the screen stays up";
  ASSERT_NE(gecis.interstitialAd, nullptr);
  EXPECT_TRUE(gecis.interstitialAd->canShow()) << "the later load is held, ready";
  service->closeShownAd();
  frames(1);
  EXPECT_EQ(service->shownAd(), nullptr);
  gecis.Show();
  EXPECT_EQ(linesWith("Showing interstitial ad."), 2);
}

TEST_F(AdsGecisTest, TwoShowsInARowShowOnceThenLogAndReload) {
  start(testNetwork(0));
  AdsGecis& gecis = interstitial();
  ASSERT_TRUE(framesUntil([&] { return gecis.interstitialAd != nullptr; }));
  gecis.Show();
  // The ad from the first call is still held but spent, so this call takes the not-ready path
  // instead of showing it twice.
  gecis.Show();
  EXPECT_EQ(linesWith("Showing interstitial ad."), 1);
  EXPECT_EQ(errorsWith("Interstitial ad is not ready yet."), 1);
  // The spent ad is dropped (taken down) and a fresh one loads.
  EXPECT_EQ(gecis.interstitialAd, nullptr);
  EXPECT_EQ(service->shownAd(), nullptr);
  EXPECT_EQ(linesWith("Loading the interstitial ad."), 2);
  ASSERT_TRUE(framesUntil([&] { return gecis.interstitialAd != nullptr; }));
  gecis.Show();
  EXPECT_EQ(linesWith("Showing interstitial ad."), 2);
}

TEST_F(AdsGecisTest, AFailedLoadThenAShowLogsBothAndLoadsAgainShowingNothing) {
  kits::AdServiceSettings settings = testNetwork(0);
  // NoFill appears in the log line as Code: 3.
  settings.test.forcedError = kits::AdError{kits::AdError::NoFill, "No fill."};
  start(settings);
  AdsGecis& gecis = interstitial();
  frames(1);
  ASSERT_TRUE(framesUntil([&] { return service->pendingLoads() == 0; }));
  EXPECT_EQ(errorsWith("interstitial ad failed to load an ad with error : Code: 3, Message: No fill."), 1);
  EXPECT_EQ(gecis.interstitialAd, nullptr);
  // Half a second of game time, in which a retry made by the component itself would show as a
  // second loading line.
  frames(30);
  EXPECT_EQ(linesWith("Loading the interstitial ad."), 1) << "no retry of its own";

  gecis.Show();
  EXPECT_EQ(errorsWith("Interstitial ad is not ready yet."), 1);
  EXPECT_EQ(linesWith("Loading the interstitial ad."), 2);
  EXPECT_EQ(service->shownAd(), nullptr);
}

TEST_F(AdsGecisTest, AFailureToOpenIsLoggedAndLoadsTheNextAd) {
  start(testNetwork(0));
  AdsGecis& gecis = interstitial();
  odulluReklam& reward = rewarded();
  // Both ads must be loaded first: the rewarded one to occupy the screen, the interstitial so that
  // Show really tries to open it and does not stop at not ready.
  ASSERT_TRUE(framesUntil([&] { return gecis.interstitialAd && reward.ready(); }));
  reward.ShowAd(odulluReklam::RewaerdType::freeMoney);  // another ad is up
  gecis.Show();
  frames(1);
  EXPECT_EQ(errorsWith("Interstitial ad failed to open full screen content with error : Code: 7, Message: "
                       "Another ad is showing."),
            1);
  // One load from the start and one from the failure. Show was called once and logged no reload of
  // its own, so the failed opening is what asked for the next ad.
  EXPECT_EQ(linesWith("Loading the interstitial ad."), 2);
}

}  // namespace
}  // namespace game::adstest
