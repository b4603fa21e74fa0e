/*
 * Binds the link components' fields and operations to the string names they are reached by.
 */
#include "game/links/links_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "game/links/get_social_free.h"
#include "game/links/networking.h"
#include "game/links/social_reward_label.h"

namespace game {

void registerLinksTypes(engine::Registry& registry) {
  registry.add<Networking>("Networking")
      .field("url", &Networking::url)
      .operation("Openurl", &Networking::Openurl)
      .operation("Rate", &Networking::Rate)
      .operation("More", &Networking::More);
  // sayı is private and exposed read-only through openedLast, so by name it can be inspected but
  // not set.
  registry.add<GetSocialFree>("GetSocialFree")
      .field("url", &GetSocialFree::url)
      .readOnly("sayı", [](const GetSocialFree& c) { return c.openedLast(); })
      .operation("Openurl", &GetSocialFree::Openurl)
      .operation("cagır", &GetSocialFree::cagır);
  // It has no operations: it works from its own onEnabled and onFrame.
  registry.add<SocialRewardLabel>("SocialRewardLabel")
      .field("page", &SocialRewardLabel::page)
      .field("text", &SocialRewardLabel::text)
      .field("unpaidText", &SocialRewardLabel::unpaidText)
      .field("paidText", &SocialRewardLabel::paidText);
}

}  // namespace game
