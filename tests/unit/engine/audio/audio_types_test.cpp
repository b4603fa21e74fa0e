/*
 * Checks that audio types work through the reflection registry: loaded from scene and asset JSON,
 * and read or driven by name as a script would. The loading tests write assets into a temporary
 * folder and build a separate scene from text, while the last one uses the fixture's own scene.
 * Both rely on the registration done when the fixture is constructed.
 */
#include "engine/audio/audio_types.h"
#include "engine/platform/temporary_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "audio_fixture.h"
#include "engine/core/scene_loader.h"

namespace audiotest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class AudioTypesTest : public AudioTest {
 protected:
  // The built scene shares the fixture's registry, time and log, but it is not the fixture's
  // scene, so frame() does not advance it.
  std::unique_ptr<Scene> build(const std::string& sceneJson) {
    return loader.build(nlohmann::json::parse(sceneJson), "scenes/test.json",
                        {&registry, &time, &log, nullptr}, 0);
  }

  // Declared first because the assets and the loader are constructed from its path; members are
  // destroyed in reverse, so the folder also outlives them.
  engine::TemporaryFolder content;
  Assets assets{content.path(), registry};
  SceneLoader loader{registry, assets, content.path()};
};

TEST_F(AudioTypesTest, ASceneSetsASourceAndItsClipAsset) {
  // The clip asset must exist before build(), which resolves the path in the scene to a clip. No
  // sound file is written: playing needs only the stated length.
  content.write("assets/audio/engine_hum.json",
                R"({"type": "AudioClip", "fields": {"file": "audio/engine_hum.wav", "length": 2.5}})");
  auto built = build(R"({"name": "T", "objects": [{"name": "Engine", "components": [{"type": "AudioSource",
      "fields": {"clip": "assets/audio/engine_hum.json", "volume": 0.3, "pitch": 1.5, "loop": true,
                 "playOnAwake": true, "spatial": false}}]}]})");
  auto* s = built->findFirst<AudioSource>(true);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->clip(), nullptr);
  EXPECT_EQ(s->clip()->file, "audio/engine_hum.wav");
  EXPECT_EQ(s->clip()->length, 2.5f);
  EXPECT_FLOAT_EQ(s->volume(), 0.3f);
  EXPECT_EQ(s->pitch(), 1.5f);
  EXPECT_TRUE(s->loop());
  EXPECT_TRUE(s->playOnAwake());
  EXPECT_FALSE(s->spatial());
  built->start();
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTypesTest, AClipOfAnotherTypeIsRefused) {
  content.write("assets/audio/wrong.json", R"({"type": "Profile", "fields": {}})");
  try {
    build(R"({"name": "T", "objects": [{"name": "E", "components": [{"type": "AudioSource",
        "fields": {"clip": "assets/audio/wrong.json"}}]}]})");
    // Reached only if the wrong type was accepted; the exception has to name the type that was
    // expected.
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"AudioClip\""));
  }
}

TEST_F(AudioTypesTest, ScriptsSeeTheDefaultsAndThePlayhead) {
  const AudioClip clip = makeClip(1.0f);
  AudioSource& s = source(&clip);
  const TypeInfo* type = registry.find("AudioSource");
  ASSERT_NE(type, nullptr);
  // Each call inspects the source afresh, so it sees the current state. An unknown name throws and
  // fails the test with that name instead of dereferencing null.
  auto read = [&](const char* name) {
    const FieldInfo* field = type->findField(name);
    if (!field) throw std::runtime_error(std::string("no field ") + name);
    return field->inspect(static_cast<const Component*>(&s)).plain;
  };
  EXPECT_EQ(read("volume"), 1.0);
  EXPECT_EQ(read("pitch"), 1.0);
  EXPECT_EQ(read("loop"), false);
  EXPECT_EQ(read("playOnAwake"), false);
  EXPECT_EQ(read("spatial"), true);
  EXPECT_TRUE(type->findField("playing")->readOnly);
  scene.start();
  type->findOperation("Play")->invoke(s, {});
  EXPECT_EQ(read("playing"), true);
  frame();
  // An exact comparison is fine, as 0.25 has an exact binary form.
  EXPECT_EQ(read("time"), 0.25);
  type->findOperation("Pause")->invoke(s, {});
  EXPECT_EQ(read("playing"), false);
  type->findOperation("UnPause")->invoke(s, {});
  EXPECT_EQ(read("playing"), true);
  type->findOperation("Stop")->invoke(s, {});
  EXPECT_EQ(read("playing"), false);
  EXPECT_EQ(read("time"), 0.0);
}

}  // namespace
}  // namespace audiotest
