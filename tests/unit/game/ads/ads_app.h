#pragma once

// The advertising components in a running application over a small scene,
// with an ad service on the offline test network that the test configures
// (latency on the application's clock, fill rate, forced errors).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/object.h"
#include "engine/prefs/preference_store.h"
#include "game/ads/ads_gecis.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_types.h"
#include "game/ads/banner_reklam.h"
#include "game/ads/odullu_reklam.h"
#include "kits/ads/ad_service.h"
#include "tests/unit/engine/runtime/app_fixture.h"

namespace game::adstest {

inline kits::AdServiceSettings testNetwork(float latency, float fillRate = 1) {
  kits::AdServiceSettings settings;
  settings.test.latencySeconds = latency;
  settings.test.fillRate = fillRate;
  settings.rewardSeconds = 5;
  return settings;
}

class AdsApp : public runtimetest::AppTest {
 protected:
  AdsApp() { registerAdsTypes(registry); }
  ~AdsApp() override {
    app.reset();  // the scene's ads go before the service they came from
    service.reset();
  }

  // Starts the application with its ad service on the test network.
  void start(kits::AdServiceSettings settings = testNetwork(0.5f)) {
    service = std::make_unique<kits::AdService>(HH_SOURCE_CONTENT, std::move(settings));
    startApp();
    app->addFrameSystem(*service);
  }
  engine::Scene& scene() { return *app->activeScene(); }
  engine::PreferenceStore& prefs() { return app->prefs(); }

  template <class T>
  T& add(const std::string& name, bool active = true) {
    engine::Object& object = scene().createObject(name);
    object.setActive(active);
    return object.addComponent<T>();
  }
  AdsGecis& interstitial() {
    auto& c = add<AdsGecis>("Interstitial");
    c.id_Android = "test-interstitial";
    return c;
  }
  odulluReklam& rewarded() {
    auto& c = add<odulluReklam>("Rewarded");
    c.id = "test-rewarded";
    return c;
  }
  BannerReklam& banner(bool active = true) {
    auto& c = add<BannerReklam>("Banner", active);
    c.idAndroid = "test-banner";
    return c;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) app->runFrame();
  }
  // Headless frames of 1/60 s for `seconds` of the application's clock.
  void seconds(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // Frames, with a little real time between them for the network's thread,
  // until `done` holds (false after 20 s of real time).
  bool framesUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      app->runFrame();
    }
    return true;
  }

  int linesWith(const std::string& part) const {
    int count = 0;
    for (const auto& line : log.lines()) count += line.text.find(part) != std::string::npos;
    return count;
  }
  int errorsWith(const std::string& part) const {
    int count = 0;
    for (const auto& line : log.lines())
      count += line.level == engine::LogLevel::error && line.text.find(part) != std::string::npos;
    return count;
  }

  std::unique_ptr<kits::AdService> service;
};

}  // namespace game::adstest
