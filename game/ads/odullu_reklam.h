#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "kits/ads/ad_service.h"

namespace game {

// Keeps one rewarded ad loaded and shows it when the player asks for a
// reward of a kind: money into "GameScore" or a full fuel panel under the
// bare "SavedFuel". The reward is paid when the ad reports it earned, and
// the next ad is loaded then; closing an ad early or a failed show loads
// the next one too, so the player can watch another. "RemoveAds" does not
// apply to rewarded ads.
class odulluReklam : public engine::Component {
 public:
  enum class RewaerdType : std::int32_t { freeMoney = 0, Fuel = 1 };
  static constexpr float kFullPanelFuel = 50;

  std::unique_ptr<kits::RewardedAd> rewardedAd;  // empty until a load succeeds
  std::string id;
  std::int32_t odulsayı = 2500;

  // Shows the held ad with a reward of kind `ty`; nothing when none is ready.
  void ShowAd(RewaerdType ty);
  // Drops the held ad and loads a new one.
  void LoadRewardedAd();

  // An ad is held and can be shown.
  bool ready() const { return rewardedAd && rewardedAd->canShow(); }

 protected:
  void onFirstFrame() override;

 private:
  void loaded(std::unique_ptr<kits::RewardedAd> ad, std::optional<kits::AdError> error);
  void listenTo(kits::RewardedAd& ad);
  void pay(RewaerdType ty);
  void closed(const kits::RewardedAd& ad);
  // Keeps the held ad on the screen until it closes, when it stops being
  // the held one (paid, or replaced by a load that finished meanwhile).
  void keepUpUntilClosed();

  // An ad still on the screen that is no longer the held one: paid (its
  // countdown reads "Reward earned") or replaced, up until the player closes it.
  std::unique_ptr<kits::RewardedAd> upAd_;
};

}  // namespace game
