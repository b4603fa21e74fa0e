#include "game/menu/main_menu_manager.h"

#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/runtime/application.h"

namespace game {

void MainMenuManager::OpenContinueGame() {
  showFadePanel();
  LoadYourAsyncScene();
}

void MainMenuManager::OpenNewGame() {
  showFadePanel();
  // Wiped before the wait, so the wipe stands even if the load never happens.
  app().prefs().deleteAll();
  LoadYourAsyncScene();
}

void MainMenuManager::OpenPrivacyPolicy() { app().platform().openWebAddress(policyUrl); }

void MainMenuManager::CloseGame() { app().requestQuit(); }

void MainMenuManager::LoadYourAsyncScene() { startSequence(loadGameplaySceneAfterDelay()); }

void MainMenuManager::showFadePanel() {
  if (FadePanel) FadePanel->setActive(true);
}

engine::Sequence MainMenuManager::loadGameplaySceneAfterDelay() {
  co_await engine::waitSeconds(loadDelay);
  auto load = app().loadSceneAsync(gameplayScene);
  // The fade panel stays up until the gameplay scene replaces the menu. The
  // wait is a named local: g++ 12 releases the captures of a temporary in a
  // co_await twice when the sequence is destroyed while it waits, as it is
  // when the menu unloads.
  auto loaded = engine::waitUntil([load] { return load->done(); });
  co_await loaded;
}

}  // namespace game
