// odulluReklam: one rewarded ad kept loaded; the reward paid is the kind the
// show asked for (money with "FREE MONEY", or the fuel panel full), never
// the creative's own; the next ad loads after each reward, an early close
// and a failed show.

#include "game/ads/odullu_reklam.h"

#include <cstdint>
#include <limits>

#include "ads_app.h"
#include "game/save/preference_keys.h"

namespace game::adstest {
namespace {

using Kind = odulluReklam::RewaerdType;

// Plays rewarded ads through odulluReklam and checks what lands in the preferences: GameScore for
// money, PanelFuel for fuel. A test waits for ready(), calls ShowAd with a kind and lets the
// countdown run, which pays the reward and starts the next load while the ad is still up. Closing
// is a separate step and pays nothing. The other ways out, an early close, a failed show and a
// kind with no reward, also lead to a new load, while a failed load does not.
class OdulluReklamTest : public AdsApp {
 protected:
  // Uses EXPECT_TRUE because the ASSERT macros return without a value, which a function returning
  // a reference does not allow. A timeout is therefore reported but the test goes on.
  odulluReklam& readyRewarded() {
    odulluReklam& r = rewarded();
    EXPECT_TRUE(framesUntil([&] { return r.ready(); }));
    return r;
  }
  // The ad up runs its countdown to the end; the player then closes it.
  void watchToTheEnd() {
    // Just over the countdown, so the reward has been paid before the ad is closed.
    seconds(5.1f);
    service->closeShownAd();
    frames(1);
  }
};

struct MoneyCase {
  const char* name;
  std::int32_t balance;
  std::int32_t odulsayi;
  std::int32_t expected;
};

// The sum stops at the 32-bit maximum: 2147482647 + 2500 would pass 2147483647, so the balance
// ends exactly there and does not turn negative.
TEST_F(OdulluReklamTest, AMoneyRewardAddsOdulsayiToTheBalanceOnceAndNeverWraps) {
  const MoneyCase cases[] = {
      {"the default reward", 100, 2500, 2600},
      {"a scene's own reward", 0, 750, 750},
      {"at the top of the balance", std::numeric_limits<std::int32_t>::max() - 1000, 2500,
       std::numeric_limits<std::int32_t>::max()},
      {"at its largest value", std::numeric_limits<std::int32_t>::max(), 2500,
       std::numeric_limits<std::int32_t>::max()},
  };
  start(testNetwork(0));
  odulluReklam& r = readyRewarded();
  for (const MoneyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reward of the previous case used up its ad, so each round waits for the load that reward
    // started.
    ASSERT_TRUE(framesUntil([&] { return r.ready(); }));
    prefs().setInt(keys::GameScore, c.balance);
    r.odulsayı = c.odulsayi;
    const int before = linesWith("FREE MONEY");
    r.ShowAd(Kind::freeMoney);
    watchToTheEnd();
    EXPECT_EQ(prefs().getInt(keys::GameScore), c.expected);
    EXPECT_EQ(linesWith("FREE MONEY"), before + 1);
    // Half a second more after the close, to catch a reward paid a second time.
    frames(30);
    EXPECT_EQ(prefs().getInt(keys::GameScore), c.expected) << "paid once";
  }
}

TEST_F(OdulluReklamTest, TheDefaultRewardIs2500AndTheCreativesOwnAmountIsIgnored) {
  start(testNetwork(0));
  odulluReklam& r = readyRewarded();
  EXPECT_EQ(r.odulsayı, 2500);
  EXPECT_EQ(r.rewardedAd->reward().amount, 10) << "the test creative offers its own 10 coins";
  prefs().setInt(keys::GameScore, 100);
  r.ShowAd(Kind::freeMoney);
  watchToTheEnd();
  EXPECT_EQ(prefs().getInt(keys::GameScore), 2600);
}

TEST_F(OdulluReklamTest, AFuelRewardFillsThePanelLevelAndLeavesEveryTankRecord) {
  start(testNetwork(0));
  odulluReklam& r = readyRewarded();
  // From 12.5 the level rises to 50, and from 50 it stays there: the reward sets the panel to full
  // and does not add to it.
  for (const float level : {12.5f, 50.0f}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(framesUntil([&] { return r.ready(); }));
    prefs().setFloat(keys::PanelFuel, level);
    // A machine's own saved tank is a separate key, given a value far from full so that a stray
    // write would show.
    prefs().setFloat(keys::savedFuel("Backhoe"), 7.5f);
    prefs().setInt(keys::GameScore, 100);
    r.ShowAd(Kind::Fuel);
    watchToTheEnd();
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::PanelFuel), 50.0f);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::savedFuel("Backhoe")), 7.5f);
    EXPECT_EQ(prefs().getInt(keys::GameScore), 100);
    EXPECT_EQ(linesWith("FREE MONEY"), 0);
  }
}

TEST_F(OdulluReklamTest, APaidAdStaysUpUntilClosedWhileTheNextLoads) {
  start(testNetwork(0));
  odulluReklam& r = readyRewarded();
  // The address is taken before the show because r.rewardedAd is replaced by the next ad while
  // this one is still on the screen.
  kits::RewardedAd* shown = r.rewardedAd.get();
  r.ShowAd(Kind::freeMoney);
  seconds(5.1f);
  EXPECT_EQ(linesWith("FREE MONEY"), 1);
  EXPECT_EQ(service->shownAd(), shown);
  EXPECT_TRUE(service->rewardEarned());
  EXPECT_EQ(linesWith("Loading the rewarded ad."), 2);
  // The next ad can finish loading behind the one being shown, so the component holds one ad while
  // the service still has another up.
  ASSERT_TRUE(framesUntil([&] { return r.ready(); }));
  EXPECT_NE(r.rewardedAd.get(), shown);
  service->closeShownAd();
  frames(1);
  EXPECT_EQ(service->shownAd(), nullptr);
  EXPECT_EQ(linesWith("Rewarded Ad full screen content closed."), 1);
  EXPECT_EQ(linesWith("FREE MONEY"), 1) << "closing pays nothing more";
}

TEST_F(OdulluReklamTest, AShowBeforeTheFirstLoadDoesNothing) {
  start(testNetwork(0.5f));
  odulluReklam& r = rewarded();
  frames(1);
  EXPECT_EQ(linesWith("Loading the rewarded ad."), 1);
  prefs().setFloat(keys::PanelFuel, 12.5f);
  r.ShowAd(Kind::Fuel);
  EXPECT_EQ(service->shownAd(), nullptr);
  EXPECT_EQ(service->pendingLoads(), 1u) << "no load started by the call";
  EXPECT_EQ(linesWith("Loading the rewarded ad."), 1);
  // Longer than a full countdown: had the early call been remembered and shown once the load came
  // in, the fuel would have changed by now.
  seconds(6);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::PanelFuel), 12.5f);
  ASSERT_TRUE(framesUntil([&] { return r.ready(); }));
  EXPECT_EQ(linesWith("Rewarded ad loaded with response : network: test"), 1);
}

TEST_F(OdulluReklamTest, TwoRewardsNeedTwoLoadedAds) {
  // The slower load opens a gap after the reward in which no ad is held. With testNetwork(0) the
  // next ad could already be there.
  start(testNetwork(0.5f));
  odulluReklam& r = readyRewarded();
  prefs().setInt(keys::GameScore, 0);
  r.ShowAd(Kind::freeMoney);
  watchToTheEnd();
  EXPECT_EQ(prefs().getInt(keys::GameScore), 2500);
  // Paid, and the next ad is loading: until it arrives a show does nothing.
  EXPECT_EQ(r.rewardedAd, nullptr);
  EXPECT_EQ(service->shownAd(), nullptr);
  EXPECT_EQ(linesWith("Loading the rewarded ad."), 2);
  r.ShowAd(Kind::freeMoney);
  EXPECT_EQ(service->shownAd(), nullptr);
  ASSERT_TRUE(framesUntil([&] { return r.ready(); }));
  r.ShowAd(Kind::freeMoney);
  watchToTheEnd();
  EXPECT_EQ(prefs().getInt(keys::GameScore), 5000);
  EXPECT_EQ(linesWith("FREE MONEY"), 2);
}

TEST_F(OdulluReklamTest, AnEarlyClosePaysNothingAndLoadsTheNextAd) {
  start(testNetwork(0));
  odulluReklam& r = readyRewarded();
  prefs().setInt(keys::GameScore, 100);
  r.ShowAd(Kind::freeMoney);
  // Short of the countdown, so the reward has not been earned when the ad closes.
  seconds(2);
  service->closeShownAd();
  frames(1);
  EXPECT_EQ(linesWith("Rewarded Ad full screen content closed."), 1);
  EXPECT_EQ(linesWith("Loading the rewarded ad."), 2);
  // 2 s and 5 s together exceed the countdown, so a timer still running after the close would have
  // paid by now.
  seconds(5);
  EXPECT_EQ(prefs().getInt(keys::GameScore), 100);
  EXPECT_EQ(linesWith("FREE MONEY"), 0);
  ASSERT_TRUE(framesUntil([&] { return r.ready(); }));
  // The early close does no lasting harm: the replacement ad pays in full, 100 + 2500.
  r.ShowAd(Kind::freeMoney);
  watchToTheEnd();
  EXPECT_EQ(prefs().getInt(keys::GameScore), 2600);
}

TEST_F(OdulluReklamTest, AFailedShowIsLoggedAndLoadsTheNextAd) {
  start(testNetwork(0));
  odulluReklam& r = readyRewarded();
  AdsGecis& gecis = interstitial();
  ASSERT_TRUE(framesUntil([&] { return gecis.interstitialAd != nullptr; }));
  // Occupies the screen, so the rewarded ad, though ready, cannot open.
  gecis.Show();
  r.ShowAd(Kind::Fuel);
  frames(1);
  EXPECT_EQ(errorsWith("Rewarded ad failed to open full screen content with error : Code: 7"), 1);
  EXPECT_EQ(linesWith("Loading the rewarded ad."), 2);
}

TEST_F(OdulluReklamTest, AFailedLoadIsLoggedAndNotRetried) {
  kits::AdServiceSettings settings = testNetwork(0);
  settings.test.forcedError = kits::AdError{kits::AdError::NetworkError, "500 Internal Server Error"};
  start(settings);
  odulluReklam& r = rewarded();
  frames(1);
  ASSERT_TRUE(framesUntil([&] { return service->pendingLoads() == 0; }));
  EXPECT_EQ(
      errorsWith("Rewarded ad failed to load an ad with error : Code: 2, Message: 500 Internal Server Error"),
      1);
  // A second of game time without another loading line: the component does not try again by
  // itself.
  frames(60);
  EXPECT_EQ(linesWith("Loading the rewarded ad."), 1);
  r.ShowAd(Kind::freeMoney);
  EXPECT_EQ(service->shownAd(), nullptr);
}

TEST_F(OdulluReklamTest, AKindOutsideTheEnumerationShowsTheAdPaysNothingAndLoadsTheNext) {
  start(testNetwork(0));
  odulluReklam& r = readyRewarded();
  prefs().setInt(keys::GameScore, 100);
  prefs().setFloat(keys::PanelFuel, 12.5f);
  // A value that is neither freeMoney nor Fuel. The ad runs as usual, and only the payment finds
  // nothing to do.
  r.ShowAd(static_cast<Kind>(7));
  EXPECT_NE(service->shownAd(), nullptr);
  seconds(5.1f);
  EXPECT_EQ(prefs().getInt(keys::GameScore), 100);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::PanelFuel), 12.5f);
  // The next load follows the end of the countdown even when nothing was paid, so an unknown kind
  // does not leave the component without an ad.
  EXPECT_EQ(linesWith("Loading the rewarded ad."), 2);
}

}  // namespace
}  // namespace game::adstest
