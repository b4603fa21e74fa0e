#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

// The maker's social pages: opening one pays a one-time reward of 500
// money, checked 5 s of game time after the page opens, for the page opened
// last by then. Each page's flag ("<index>alındı") records its payment.
class GetSocialFree : public engine::Component {
 public:
  static constexpr std::int32_t kReward = 500;
  static constexpr float kCheckDelay = 5;

  std::vector<std::string> url{
      "https://social.example.org/heavyhaulgame",
      "https://photos.example.org/heavyhaulgame",
      "https://video.example.org/c/heavyhaulgame",
      "https://microblog.example.org/heavyhaulgame",
  };

  // Opens social page `num` (0 to 3) when the list holds it; schedules the
  // reward check in every case.
  void Openurl(std::int32_t num);
  void cagır();

  std::int32_t openedLast() const { return sayı; }
  // The preference key of page `index`'s reward flag.
  static std::string rewardKey(std::int32_t index);

 private:
  std::int32_t sayı = 0;
};

}  // namespace game
