/*
 * Opens store pages through the platform, by list index or fixed address.
 */
#include "game/links/networking.h"

#include "engine/platform/platform.h"
#include "engine/runtime/application.h"

namespace game {

void Networking::Openurl(std::int32_t num) {
  // The default list has six entries, so 6 and 7 do nothing with it.
  if (num < 0 || num > 7 || static_cast<std::size_t>(num) >= url.size()) return;
  app().platform().openWebAddress(url[static_cast<std::size_t>(num)]);
}

void Networking::Rate() { app().platform().openWebAddress(kThisGamesPage); }

void Networking::More() { app().platform().openWebAddress(kDeveloperPage); }

}  // namespace game
