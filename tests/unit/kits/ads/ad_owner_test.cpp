/*
 * Runs an AdService as a frame system of a live app and checks how the component passed as a
 * load's owner decides the fate of its completion. Each test starts a load with 0.1 s of latency,
 * leaves the owner alive, destroys it or changes the scene, then runs frames and counts the calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ad_test_support.h"
#include "engine/core/object.h"
#include "kits/ads/ad_service.h"
#include "tests/unit/engine/runtime/app_fixture.h"

namespace {

using namespace kits;

// Loads owned by a component of a running scene.
class AdOwnerTest : public runtimetest::AppTest {
 protected:
  AdOwnerTest() : service(HH_SOURCE_CONTENT, adtest::testNetwork(0.1f)) {
    startApp();
    app->addFrameSystem(service);
  }
  ~AdOwnerTest() override {
    // Taken out while both still exist: the app goes next, and the service, a member, only after
    // this body.
    app->removeFrameSystem(service);
    app.reset();
  }
  void runForAWhile() {
    for (int i = 0; i < 60; ++i) {
      // Gives the network's threads real time to answer between frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      app->runFrame();
    }
  }

  AdService service;
};

TEST_F(AdOwnerTest, ACompletionIsRaisedForALiveOwner) {
  adtest::Loaded loaded;
  service.loadInterstitial("unit", AdRequest(), loaded.interstitialDone(), &probeAt("/Crane"));
  runForAWhile();
  EXPECT_EQ(loaded.calls, 1);
}

TEST_F(AdOwnerTest, ACompletionIsDroppedWhenItsOwnerIsDestroyedFirst) {
  adtest::Loaded loaded;
  runtimetest::Probe& owner = probeAt("/Crane");
  service.loadInterstitial("unit", AdRequest(), loaded.interstitialDone(), &owner);
  owner.destroy();
  app->runFrame();  // removed at the end of this frame, before anything is due
  runForAWhile();
  EXPECT_EQ(loaded.calls, 0);
  EXPECT_EQ(service.pendingLoads(), 0u);
}

TEST_F(AdOwnerTest, ACompletionIsDroppedWhenItsOwnersSceneEnds) {
  adtest::Loaded loaded;
  service.loadRewarded("unit", AdRequest(), loaded.rewardedDone(), &probeAt("/Crane"));
  app->loadScene(1);
  runForAWhile();
  EXPECT_EQ(loaded.calls, 0);
  EXPECT_EQ(service.pendingLoads(), 0u);
}

}  // namespace
