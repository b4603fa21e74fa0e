// The menu's fade panel and the gameplay scene's loading panel are one
// loading screen shown across the scene change: the same picture, title and
// bar in the same places, so the hand-over does not show.

#include <iterator>
#include <string>
#include <vector>

#include "../game_fixture.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"

namespace game {
namespace {

using LoadingScreenTest = testing::GameFixture;

// What a player sees of one part of the screen: where it is, its colour,
// its picture and its text.
struct Look {
  std::string part;
  engine::Vec2 min{0}, size{0};
  engine::Color color{};
  std::string texture, text;
};

// The panel at `path` and its title, bar frame and bar.
std::vector<Look> lookOf(const engine::Scene& scene, const std::string& path, engine::Vec2 screen) {
  std::vector<Look> looks;
  for (const char* part : {"", "/Title", "/BarBack", "/BarBack/Bar"}) {
    const engine::Object* o = scene.findByPath(path + part);
    EXPECT_NE(o, nullptr) << path + part;
    if (!o) continue;
    Look look;
    look.part = part;
    if (const auto* rect = o->find<engine::RectElement>()) {
      const engine::Rect r = rect->rect(screen);
      look.min = r.min;
      look.size = r.size;
    }
    if (const auto* image = o->find<engine::Image>()) {
      look.color = image->color();
      look.texture = image->texture();
    }
    if (const auto* text = o->find<engine::Text>()) {
      look.color = text->color();
      look.text = text->text();
    }
    looks.push_back(look);
  }
  return looks;
}

TEST_F(LoadingScreenTest, TheMenusFadePanelLooksLikeTheGameplaysLoadingPanel) {
  const engine::Vec2 screens[] = {{1280, 720}, {2340, 1080}};
  std::vector<std::vector<Look>> menuLooks;
  for (engine::Vec2 screen : screens) menuLooks.push_back(lookOf(scene(), "/Canvas/FadePanel", screen));
  const auto* menuBar = scene().findByPath("/Canvas/FadePanel/BarBack/Bar")->find<engine::Image>();
  ASSERT_NE(menuBar, nullptr);
  EXPECT_EQ(menuBar->fillAmount(), 0.0f) << "the bar waits empty for the gameplay scene to fill it";

  app->loadScene(1);
  runFrames(1);
  const std::string loading = "/HUD/Canvas/LoadingOverlay/LoadingPanel";
  ASSERT_TRUE(scene().findByPath(loading)->activeInScene());
  for (std::size_t s = 0; s < std::size(screens); ++s) {
    const std::vector<Look> gameLooks = lookOf(scene(), loading, screens[s]);
    ASSERT_EQ(gameLooks.size(), menuLooks[s].size());
    for (std::size_t i = 0; i < gameLooks.size(); ++i) {
      const Look &menu = menuLooks[s][i], &game = gameLooks[i];
      SCOPED_TRACE(game.part + " at " + std::to_string(static_cast<int>(screens[s].x)));
      EXPECT_EQ(menu.min, game.min);
      EXPECT_EQ(menu.size, game.size);
      EXPECT_EQ(menu.color, game.color);
      EXPECT_EQ(menu.texture, game.texture);
      EXPECT_EQ(menu.text, game.text);
    }
  }
  EXPECT_FALSE(lookOf(scene(), loading, screens[0])[0].texture.empty())
      << "the loading screen shows a picture";
}

}  // namespace
}  // namespace game
