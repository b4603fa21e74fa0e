// BannerReklam: created and loaded on its first frame whatever "RemoveAds"
// says, then shown or hidden on request, with `isShowed` the game's record.

#include "game/ads/banner_reklam.h"

#include "ads_app.h"
#include "game/save/preference_keys.h"

namespace game::adstest {
namespace {

// Checks that BannerReklam keeps two things in step: isShowed, the flag the game reads, and the
// visibility of the kit's banner. The banner comes into being on the component's first frame, and
// isShowed turns true there, ahead of the load that makes it visible. From then on showBanner and
// hideBanner change both, and RemoveAds turns a show into a hide.
class BannerReklamTest : public AdsApp {};

TEST_F(BannerReklamTest, TheFirstFrameCreatesAndLoadsATopBannerAndRecordsItUp) {
  start(testNetwork(0.5f));
  BannerReklam& b = banner();
  EXPECT_EQ(b.adPos, kits::BannerPosition::Top);
  frames(1);
  ASSERT_NE(b.banner, nullptr);
  EXPECT_TRUE(b.isShowed) << "at once, before the load";
  EXPECT_FALSE(b.banner->visible());
  EXPECT_EQ(b.banner->unitId(), "test-banner");
  EXPECT_EQ(b.banner->size().width, 320);
  EXPECT_EQ(b.banner->size().height, 50);
  ASSERT_TRUE(framesUntil([&] { return b.banner->visible(); }));
}

TEST_F(BannerReklamTest, BeforeTheFirstFrameShowAndHideDoNothing) {
  start();
  BannerReklam& b = banner(false);
  // Before each call the flag is set to the opposite of what that call would leave, so an
  // unchanged flag proves that the call did nothing.
  b.isShowed = true;  // the scene's value
  b.hideBanner();
  EXPECT_TRUE(b.isShowed);
  b.isShowed = false;
  b.showBanner();
  EXPECT_FALSE(b.isShowed);
  EXPECT_EQ(b.banner, nullptr);
  EXPECT_TRUE(service->banners().empty());
}

// One or two calls made on a visible banner, with the state expected after them. second is null
// where a single call is enough.
struct BannerCase {
  const char* name;
  bool removeAds;
  void (BannerReklam::*first)();
  void (BannerReklam::*second)();
  bool isShowedAfter;
  bool visibleAfter;
};

TEST_F(BannerReklamTest, ShowAndHideFollowTheRemoveAdsFlag) {
  const BannerCase cases[] = {
      {"hide", false, &BannerReklam::hideBanner, nullptr, false, false},
      {"hide twice", false, &BannerReklam::hideBanner, &BannerReklam::hideBanner, false, false},
      {"hide, then show", false, &BannerReklam::hideBanner, &BannerReklam::showBanner, true, true},
      {"removed: a banner up is hidden by show", true, &BannerReklam::showBanner, nullptr, false, false},
      {"removed: show on a banner down hides it again", true, &BannerReklam::hideBanner,
       &BannerReklam::showBanner, false, false},
      {"removed: hide", true, &BannerReklam::hideBanner, nullptr, false, false},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(testNetwork(0));
    prefs().setInt(keys::RemoveAds, c.removeAds ? 1 : 0);
    BannerReklam& b = banner();
    // The calls need a banner that is already visible, or a hidden result could just mean that the
    // load had not finished.
    ASSERT_TRUE(framesUntil([&] { return b.banner && b.banner->visible(); }))
        << "requested and loaded whatever RemoveAds says";
    (b.*c.first)();
    if (c.second) (b.*c.second)();
    frames(1);
    EXPECT_EQ(b.isShowed, c.isShowedAfter);
    EXPECT_EQ(b.banner->visible(), c.visibleAfter);
    EXPECT_TRUE(b.banner->loaded()) << "stays loaded while hidden";
    app.reset();
    service.reset();
  }
}

}  // namespace
}  // namespace game::adstest
