/*
 * Runs an ad service inside a real application and checks what its overlay puts into the active
 * scene, looking objects up by their paths under /AdOverlay. A typical test loads an ad, runs
 * frames until the answer arrives, shows the ad and runs one more frame, because the overlay is
 * drawn by frames and not by the show call. Taps pass through the application's touch queue, so
 * the interface's own hit test decides who receives them. The last fixture repeats this with
 * creatives fetched from an ad server on loopback.
 */
#include "kits/ads/ad_overlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ad_test_support.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/text.h"
#include "kits/ads/ad_service.h"
#include "real_ad_server.h"
#include "tests/unit/engine/runtime/app_fixture.h"

namespace {

using namespace kits;
using engine::Object;

// The ad service as a frame system of a running application over a small
// scene, its overlay drawn into that scene.
class AdOverlayTest : public runtimetest::AppTest {
 protected:
  explicit AdOverlayTest(AdServiceSettings settings = adtest::testNetwork())
      : service(HH_SOURCE_CONTENT, std::move(settings)) {
    startApp();
    app->addFrameSystem(service);
  }
  // Members are destroyed before the base class, which holds the application. The service is
  // therefore taken out and the application ended here, while the service still exists.
  ~AdOverlayTest() override {
    app->removeFrameSystem(service);
    app.reset();
  }

  Object* at(const std::string& path) { return app->activeScene()->findByPath(path); }
  // Tests `done` before each frame, so a condition that already holds costs none. Loading takes
  // real time, hence the sleep and the 20-second wall-clock limit.
  bool runUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      app->runFrame();
    }
    return true;
  }
  // Both touch phases are queued before a single frame, so the whole tap is handled in it. That
  // frame may remove the object; look it up again afterwards.
  void tap(Object& object) {
    const engine::Vec2 centre = engine::InterfaceInput::screenCentreOf(object, app->screenSize());
    app->queueTouch({90, engine::Touch::Phase::began, centre});
    app->queueTouch({90, engine::Touch::Phase::ended, centre});
    app->runFrame();
  }
  Object* hitAtScreenCentre() {
    return app->interfaceInput().hitTest(*app->activeScene(), app->screenSize() * 0.5f, app->screenSize());
  }
  std::string textAt(const std::string& path) {
    Object* object = at(path);
    // A missing object and one without text both give "(none)", so a failed comparison shows it
    // instead of dereferencing null.
    return object && object->find<engine::Text>() ? object->find<engine::Text>()->text() : "(none)";
  }

  AdService service;
};

TEST_F(AdOverlayTest, NothingIsDrawnWhileNothingIsUp) {
  for (int i = 0; i < 3; ++i) app->runFrame();
  EXPECT_EQ(at("/AdOverlay"), nullptr);
}

TEST_F(AdOverlayTest, AnInterstitialCoversTheGameTakesItsTouchesAndClosesWithItsControl) {
  adtest::Loaded loaded;
  service.loadInterstitial("unit", AdRequest(), loaded.interstitialDone());
  ASSERT_TRUE(runUntil([&] { return loaded.calls > 0; }));
  int closed = 0, clicked = 0;
  loaded.interstitial->events().closed = [&] { ++closed; };
  loaded.interstitial->events().clicked = [&] { ++clicked; };
  loaded.interstitial->show();
  app->runFrame();
  Object* screen = at("/AdOverlay/Interstitial");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(at("/AdOverlay")->find<engine::Canvas>()->sortOrder(), AdOverlay::kSortOrder);
  EXPECT_EQ(textAt("/AdOverlay/Interstitial/AdLabel"), "Ad");
  EXPECT_EQ(textAt("/AdOverlay/Interstitial/Close/Label"), "X");
  Object* hit = hitAtScreenCentre();
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->path(), "/AdOverlay/Interstitial/Creative");
  // A tap on the creative counts as a click and leaves the ad up, so its close control can still
  // be found below.
  tap(*hit);
  EXPECT_EQ(clicked, 1);
  tap(*at("/AdOverlay/Interstitial/Close"));
  EXPECT_EQ(service.shownAd(), nullptr);
  // The ad is already down after the tap's frame; the closed event and the overlay's removal are
  // checked one frame later.
  app->runFrame();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(at("/AdOverlay"), nullptr);
}

// Keys, like touches, go to the ad while it is up: the game reads none, and
// reads them again once it is closed.
TEST_F(AdOverlayTest, KeysDoNotReachTheGameUnderAFullScreenAd) {
  adtest::Loaded loaded;
  service.loadInterstitial("unit", AdRequest(), loaded.interstitialDone());
  ASSERT_TRUE(runUntil([&] { return loaded.calls > 0; }));
  engine::Keyboard& keys = app->keyboard();
  // Held from before the ad until after it: it reads as up while the ad is shown and as held again
  // on closing, without a new press.
  keys.press("W");
  app->runFrame();
  loaded.interstitial->show();
  app->runFrame();
  keys.press("P");
  EXPECT_FALSE(keys.wentDown("P"));
  EXPECT_FALSE(keys.held("W"));
  app->runFrame();
  tap(*at("/AdOverlay/Interstitial/Close"));
  EXPECT_FALSE(keys.muted());
  EXPECT_TRUE(keys.held("W"));
  keys.press("Space");
  EXPECT_TRUE(keys.wentDown("Space"));
}

TEST_F(AdOverlayTest, ARewardedAdCountsDownAndPaysWhenItRunsOut) {
  adtest::Loaded loaded;
  service.loadRewarded("unit", AdRequest(), loaded.rewardedDone());
  ASSERT_TRUE(runUntil([&] { return loaded.calls > 0; }));
  int rewards = 0;
  loaded.rewarded->show([&](const AdReward&) { ++rewards; });
  app->runFrame();
  EXPECT_EQ(textAt("/AdOverlay/Rewarded/Countdown"), "Reward in 5");
  // At 60 frames a second two seconds have gone, leaving three or just under, so the countdown
  // rounds up: 2.98 s left still reads 3. Another 180 frames use up the rest.
  for (int i = 0; i < 60 * 2; ++i) app->runFrame();
  EXPECT_EQ(textAt("/AdOverlay/Rewarded/Countdown"), "Reward in 3");
  for (int i = 0; i < 60 * 3; ++i) app->runFrame();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(textAt("/AdOverlay/Rewarded/Countdown"), "Reward earned");
  tap(*at("/AdOverlay/Rewarded/Close"));
  app->runFrame();
  EXPECT_EQ(at("/AdOverlay"), nullptr);
  // The reward was paid when the time ran out; closing afterwards does not pay it again.
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdOverlayTest, ABannerIsDrawnAtItsAnchorWhileVisibleAndTakesItsTaps) {
  auto banner = service.createBanner("banner", kStandardBanner, BannerPosition::Bottom);
  int clicked = 0;
  banner->events().clicked = [&] { ++clicked; };
  banner->load(AdRequest());
  // Waits for the drawn object itself, since a visible banner appears once loaded without a
  // separate show call.
  ASSERT_TRUE(runUntil([&] { return at("/AdOverlay/Banner") != nullptr; }));
  Object& drawn = *at("/AdOverlay/Banner");
  const engine::Vec2 centre = engine::InterfaceInput::screenCentreOf(drawn, app->screenSize());
  EXPECT_NEAR(centre.x, 960, 1);
  EXPECT_EQ(hitAtScreenCentre(), nullptr) << "a banner leaves the rest of the screen to the game";
  tap(drawn);
  app->runFrame();
  EXPECT_EQ(clicked, 1);
  banner->hide();
  app->runFrame();
  app->runFrame();
  EXPECT_EQ(at("/AdOverlay"), nullptr);
  // Hiding keeps the loaded ad, so showing brings it back without another load.
  banner->show();
  app->runFrame();
  EXPECT_NE(at("/AdOverlay/Banner"), nullptr);
  // Destroying the banner also takes it off the screen, and with nothing left to draw the overlay
  // root goes too.
  banner.reset();
  app->runFrame();
  app->runFrame();
  EXPECT_EQ(at("/AdOverlay"), nullptr);
}

TEST_F(AdOverlayTest, AShownAdIsDrawnAgainInTheNextScene) {
  auto banner = service.createBanner("banner", kStandardBanner, BannerPosition::Top);
  banner->load(AdRequest());
  ASSERT_TRUE(runUntil([&] { return at("/AdOverlay/Banner") != nullptr; }));
  // The overlay's objects belong to the scene being left, while the banner belongs to the test and
  // its service. It is drawn anew without another load.
  app->loadScene(1);
  app->runFrame();
  EXPECT_NE(at("/AdOverlay/Banner"), nullptr);
}

// The ad server on loopback, started before the overlay's service.
struct ServedAds {
  adtest::RealAdServer server;
  AdServiceSettings settings() const { return adtest::serverAt(server.url()); }
};

// Bases are built in the order listed and destroyed in reverse: the server is up before settings()
// reads its address and outlives the service that uses it.
class ServedAdOverlayTest : private ServedAds, public AdOverlayTest {
 protected:
  ServedAdOverlayTest() : AdOverlayTest(settings()) {}

  // The PNG an overlay image draws; empty when it draws none from memory.
  std::string drawnPng(const std::string& path) {
    Object* object = at(path);
    const auto* image = object ? object->find<engine::Image>() : nullptr;
    return image && image->encodedPng() ? *image->encodedPng() : std::string();
  }
};

// A served creative is drawn as its picture: the full-screen ad and the
// banner show the server's PNG, and no stand-in headline.
TEST_F(ServedAdOverlayTest, ServedCreativesAreDrawnAsTheirPictures) {
  adtest::Loaded loaded;
  service.loadInterstitial("test-interstitial", AdRequest(), loaded.interstitialDone());
  auto banner = service.createBanner("test-banner", kStandardBanner, BannerPosition::Top);
  banner->load(AdRequest());
  ASSERT_TRUE(runUntil([&] { return loaded.calls > 0 && at("/AdOverlay/Banner") != nullptr; }));
  // The wait above only shows that an answer came; this makes sure it was an ad. The error is read
  // only when it was not.
  ASSERT_TRUE(loaded.interstitial) << loaded.error->text();
  // A PNG file starts with the byte 0x89 followed by the letters PNG, hence characters 1 to 3.
  EXPECT_EQ(drawnPng("/AdOverlay/Banner").substr(1, 3), "PNG");
  loaded.interstitial->show();
  app->runFrame();
  const std::string png = drawnPng("/AdOverlay/Interstitial/Creative");
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The image must hold the very bytes of the loaded creative, not just some PNG.
  EXPECT_EQ(png, *loaded.interstitial->creative().png);
  EXPECT_EQ(at("/AdOverlay/Interstitial/Creative/Headline"), nullptr);
}

}  // namespace
