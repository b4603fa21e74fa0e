#pragma once

#include <array>

#include "engine/core/scene.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace kits {

class AdService;

// Draws the ad service's state over the game as interface objects of the
// active scene, under a root "AdOverlay" whose Canvas lies on top of every
// other (sort order kSortOrder, the HUD's reference resolution):
//
//   /AdOverlay/Interstitial or /AdOverlay/Rewarded   the ad up, full screen:
//       a panel that takes every touch, Creative (tap: clicked), AdLabel
//       ("Ad"), Close (tap: closes it; its Label reads "X"), and for a
//       rewarded ad Countdown ("Reward in 5", then "Reward earned")
//   /AdOverlay/Banner, Banner1, ...                  each visible banner at
//       its anchor (tap: clicked)
//
// The root exists only while something is up. Scenarios see the ad with
// `expect exists /AdOverlay/Rewarded yes`, close it with
// `click /AdOverlay/Rewarded/Close` and read the countdown's text.
class AdOverlay : private engine::SceneObserver {
 public:
  static constexpr int kSortOrder = 30000;

  explicit AdOverlay(AdService& service) : service_(service) {}
  ~AdOverlay() override;
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  // Rebuilds the objects in `scene` when `changed`, and otherwise only sets
  // the countdown's text (without allocating while it reads the same).
  void sync(engine::Scene& scene, bool changed);
  engine::Object* root() const { return root_; }
  // Its objects went with their scene while something was up.
  bool lost() const { return lost_; }

 private:
  void clear();
  void build(engine::Scene& scene);
  void buildFullScreen(engine::Object& root);
  void buildBanners(engine::Object& root);
  void updateCountdown();
  void objectRemoved(engine::Object& object) override;
  void sceneEnding(engine::Scene& scene) override;

  AdService& service_;
  engine::Scene* scene_ = nullptr;
  engine::Object* root_ = nullptr;
  engine::Text* countdown_ = nullptr;
  int shownSeconds_ = -1;
  bool lost_ = false;
  std::array<char, 32> countdownText_{};
};

}  // namespace kits
