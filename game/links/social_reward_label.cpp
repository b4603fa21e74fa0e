#include "game/links/social_reward_label.h"

#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/application.h"
#include "engine/ui/text.h"
#include "game/links/get_social_free.h"

namespace game {

void SocialRewardLabel::onEnabled() {
  key_ = GetSocialFree::rewardKey(page);
  shown_ = -1;
  onFrame();
}

// The flag is read every frame (one look-up, no allocation); the text changes
// only when the flag does.
void SocialRewardLabel::onFrame() {
  engine::Application* game = scene().context().app;
  if (!game) return;
  const bool paid = game->prefs().getInt(key_) != 0;
  if (shown_ != static_cast<int>(paid)) show(paid);
}

void SocialRewardLabel::show(bool paid) {
  shown_ = static_cast<int>(paid);
  if (text) text->setText(paid ? paidText : unpaidText);
}

}  // namespace game
