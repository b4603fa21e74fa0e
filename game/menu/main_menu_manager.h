#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace game {

// The main menu: Continue, New game, the privacy policy and quit. Both game
// actions show the fade panel, wait 3 s of game time and load the gameplay
// scene asynchronously; New game empties the store first.
class MainMenuManager : public engine::Component {
 public:
  static constexpr int gameplayScene = 1;
  static constexpr float loadDelay = 3.0f;

  engine::Object* FadePanel = nullptr;
  std::string policyUrl = "https://example.org/heavyhaul/privacy-policy";

  void OpenContinueGame();
  void OpenNewGame();
  void OpenPrivacyPolicy();
  void CloseGame();
  void LoadYourAsyncScene();

 private:
  void showFadePanel();
  engine::Sequence loadGameplaySceneAfterDelay();
};

}  // namespace game
