#include "game/game_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "game/menu/loading.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/openscene.h"
#include "game/save/player_prefs_save.h"

namespace game {

namespace {

void registerMenu(engine::Registry& registry) {
  registry.add<MainMenuManager>("MainMenuManager")
      .field("FadePanel", &MainMenuManager::FadePanel)
      .field("policyUrl", &MainMenuManager::policyUrl)
      .operation("OpenContinueGame", &MainMenuManager::OpenContinueGame)
      .operation("OpenNewGame", &MainMenuManager::OpenNewGame)
      .operation("OpenPrivacyPolicy", &MainMenuManager::OpenPrivacyPolicy)
      .operation("CloseGame", &MainMenuManager::CloseGame)
      .operation("LoadYourAsyncScene", &MainMenuManager::LoadYourAsyncScene);
  registry.add<Loading>("Loading")
      .field("LoadingBar", &Loading::LoadingBar)
      .field("LoadingPanel", &Loading::LoadingPanel)
      .field("katsayi", &Loading::katsayi)
      .readOnly("fillCount", [](const Loading&) { return Loading::fillCount; })
      .readOnly("isloading", [](const Loading&) { return Loading::isloading; })
      .operation("LoadingFinish", &Loading::LoadingFinish)
      .processState(&Loading::resetProcessState);
  registry.add<openscene>("openscene").operation("OpenScene", &openscene::OpenScene);
}

void registerSave(engine::Registry& registry) { registry.add<PlayerPrefsSave>("PlayerPrefsSave"); }

}  // namespace

void registerGameTypes(engine::Registry& registry) {
  registerSave(registry);
  registerMenu(registry);
}

}  // namespace game
