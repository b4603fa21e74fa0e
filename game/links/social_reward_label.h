#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace game {

// Says on a social link's button what opening its page pays ("+500") until
// the page's reward flag ("<page>alındı") is set, then `paidText`.
class SocialRewardLabel : public engine::Component {
 public:
  std::int32_t page = 0;
  engine::Text* text = nullptr;
  std::string unpaidText = "+500";
  std::string paidText = "Paid";

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  void show(bool paid);

  std::string key_;
  int shown_ = -1;  // -1 nothing yet, else whether the paid text shows
};

}  // namespace game
