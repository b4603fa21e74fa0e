/*
 * Opens a social page and later pays for it, with a stored flag per page against paying twice.
 * Openurl hands the page to cagır through sayı, not as an argument.
 */
#include "game/links/get_social_free.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/application.h"
#include "game/economy/balance.h"
#include "game/save/preference_keys.h"

namespace game {

std::string GetSocialFree::rewardKey(std::int32_t index) { return std::to_string(index) + "alındı"; }

void GetSocialFree::Openurl(std::int32_t num) {
  if (num >= 0 && num <= 3 && static_cast<std::size_t>(num) < url.size()) {
    app().platform().openWebAddress(url[static_cast<std::size_t>(num)]);
    sayı = num;
  }
  // The string is the name registerLinksTypes gives the cagır operation; keep the two equal.
  scheduleOnce("cagır", kCheckDelay);
}

void GetSocialFree::cagır() {
  engine::PreferenceStore& prefs = app().prefs();
  const std::string key = rewardKey(sayı);
  // Only a flag of 0 pays; setting it to 1 below makes later checks skip.
  if (prefs.getInt(key) == 0) {
    prefs.setInt(keys::GameScore, balanceAfter(prefs.getInt(keys::GameScore), kReward));
    prefs.setInt(key, 1);
  }
  app().log().info("ALINDI" + std::to_string(prefs.getInt(key)));
}

}  // namespace game
