/*
 * Builds a one-button scene from JSON in memory and checks which key names its keys field accepts.
 * Names must match exactly; another spelling throws a ContentError that gives the file, the place
 * in it and the name found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/ui/interface_types.h"

namespace uitest {
namespace {

using namespace engine;

// A scene's buttons may bind only names the keyboard reports; anything else
// would leave the control deaf to its key without a word.
class ButtonKeyNamesTest : public ::testing::Test {
 protected:
  ButtonKeyNamesTest() { registerInterfaceTypes(registry); }

  // The argument is pasted into the document as it stands, so it must be a valid JSON array.
  // Otherwise the parser throws its own error before the loader sees the scene.
  void load(const std::string& keys) {
    const auto document = nlohmann::json::parse(
        R"({"objects": [{"name": "Ok", "components": [{"type": "Button", "fields": {"keys": )" + keys +
        "}}]}]}");
    loader.build(document, "panel.json", Scene::Context{&registry, &time, &log}, 0);
  }

  // Members are constructed in this order, and assets and loader take the registry, so it has to
  // come first.
  Registry registry;
  Time time;
  Log log;
  Assets assets{std::filesystem::temp_directory_path(), registry};
  SceneLoader loader{registry, assets, std::filesystem::temp_directory_path()};
};

TEST_F(ButtonKeyNamesTest, KnownNamesLoad) {
  EXPECT_NO_THROW(load(R"(["Enter", "Escape", "W", "7", "F12", "Back"])"));
}

TEST_F(ButtonKeyNamesTest, AnUnknownNameIsAContentErrorNamingIt) {
  try {
    load(R"(["Enter", "Return"])");
    FAIL() << "a scene binding Return loaded";
  } catch (const ContentError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("panel.json"), std::string::npos) << message;
    // The trailing 1 is the position in the list: "Enter" at 0 is accepted and "Return" after it
    // is refused.
    EXPECT_NE(message.find("/objects/0/components/0/fields/keys/1"), std::string::npos) << message;
    EXPECT_NE(message.find("found \"Return\""), std::string::npos) << message;
  }
  // Case counts, short forms and empty names are refused, and a trailing line break is not
  // trimmed.
  for (const char* keys : {R"(["w"])", R"(["Esc"])", R"([""])", R"(["Enter\n"])"})
    EXPECT_THROW(load(keys), ContentError) << keys;
}

}  // namespace
}  // namespace uitest
