#include "game/menu/loading.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"

namespace game {

void Loading::onCreated() {
  // Already filled earlier in this run: a full-screen overlay must not stay over the game.
  if (!isloading) hidePanel();
}

void Loading::onFrame() {
  if (!isloading) return;
  fillCount += time().frameTime * static_cast<float>(katsayi);
  if (LoadingBar) LoadingBar->setFillAmount(fillCount / 100.0f);
  if (fillCount >= 100) LoadingFinish();
}

void Loading::LoadingFinish() {
  fillCount = 0;
  hidePanel();
  isloading = false;
}

void Loading::hidePanel() {
  if (LoadingPanel) LoadingPanel->setActive(false);
}

}  // namespace game
