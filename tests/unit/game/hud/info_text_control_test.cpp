// InfoTextControl: the mission description on the first frame and opening
// the panel.

#include "game/hud/info_text_control.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hud_scene.h"

namespace game::scenetest {
namespace {

class InfoTextControlTest : public HudTest {
 protected:
  // An info panel as the scene has it: the image and the close control
  // hidden, the open control shown. Each new panel has a first frame of its own.
  InfoTextControl& addPanel() {
    engine::Object& panel = object("InfoPanel", hudObject);
    auto& info = panel.addComponent<InfoTextControl>();
    info.infoText = &text("InfoText", "scene text", &panel);
    info.info_sc_object = &missions;
    info.infoTextImage = &object("InfoTextImage", &panel, false);
    info.openButton = &object("OpenButton", &panel);
    info.closeButton = &object("CloseButton", &panel, false);
    return info;
  }
  engine::FieldValue infoNum(const InfoTextControl& info) {
    return registry.typeOf(info)->findField("infoNum")->inspect(static_cast<const engine::Component*>(&info));
  }
};

TEST_F(InfoTextControlTest, TheFirstFrameShowsTheSelectedDescriptionAndLeavesThePanelAlone) {
  struct Case {
    std::optional<std::int32_t> stored;
    const char* shown;
  };
  for (const Case& c :
       std::vector<Case>{{std::nullopt, "Haul the logs"}, {1, "Dig the mud"}, {2, "Break the stones"}}) {
    SCOPED_TRACE(c.shown);
    prefs().deleteAll();
    if (c.stored) prefs().setInt(keys::SelectedLevelInt, *c.stored);
    InfoTextControl& info = addPanel();
    frames(1);
    EXPECT_EQ(info.infoText->text(), c.shown);
    EXPECT_EQ(infoNum(info).plain, c.stored.value_or(0));
    EXPECT_FALSE(info.infoTextImage->activeInScene());
    EXPECT_FALSE(info.closeButton->activeInScene());
    EXPECT_TRUE(info.openButton->activeInScene());
  }
}

TEST_F(InfoTextControlTest, TheDescriptionIsReadOnceOnTheFirstFrame) {
  prefs().setInt(keys::SelectedLevelInt, 2);
  InfoTextControl& info = addPanel();
  frames(1);
  prefs().setInt(keys::SelectedLevelInt, 0);
  info.infoText->setText("a hint");  // as the mission chain writes its hints
  frames(5);
  EXPECT_EQ(info.infoText->text(), "a hint");
  EXPECT_EQ(infoNum(info).plain, 2);
}

TEST_F(InfoTextControlTest, OpenInfoImageShowsTheImageAndCloseControlAndHidesTheOpenControl) {
  InfoTextControl& info = addPanel();
  frames(1);
  invoke(info, "OpenInfoImage");
  EXPECT_TRUE(info.infoTextImage->activeInScene());
  EXPECT_TRUE(info.closeButton->activeInScene());
  EXPECT_FALSE(info.openButton->activeInScene());
  info.OpenInfoImage();  // opening an open panel keeps it open
  EXPECT_TRUE(info.infoTextImage->activeInScene());
  EXPECT_TRUE(info.closeButton->activeInScene());
  EXPECT_FALSE(info.openButton->activeInScene());
  EXPECT_EQ(info.infoText->text(), "Haul the logs");
}

TEST_F(InfoTextControlTest, ADescriptionIndexTheAssetDoesNotHoldIsLoggedAndShowsNothing) {
  for (const std::int32_t index : {-1, 3, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(index);
    log.clear();
    prefs().setInt(keys::SelectedLevelInt, index);
    InfoTextControl& info = addPanel();
    frames(3);
    EXPECT_EQ(logged("is not a description of InfoTextSO (3 descriptions); nothing shown"), 1u);
    EXPECT_EQ(logged("SelectedLevelInt " + std::to_string(index) + " "), 1u);
    EXPECT_EQ(info.infoText->text(), "scene text");
    // The panel still opens, for the hints written into it later.
    info.OpenInfoImage();
    EXPECT_TRUE(info.infoTextImage->activeInScene());
  }
}

}  // namespace
}  // namespace game::scenetest
