/*
 * Checks a component that silences audio sources by deactivating the objects that carry them, and
 * activates those objects again on request. Its list starts as authored and is replaced once, two
 * seconds of game time after the component's first frame, by the sources on active objects in the
 * scene. The fixture advances time by hand through frame(), and a Witness beside each emitter's
 * source writes to a shared journal, so tests can check the order of changes as well as the
 * outcome. Tests empty the journal with take() just before an operation, so that its effects are
 * compared alone.
 */
#include "game/effects/clsoe_stop_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "game/effects/effects_types.h"

namespace game {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Object;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes when its object is hidden or shown.
class Witness : public engine::Component {
 public:
  // Null until emitter() assigns it, which happens after addComponent() has returned, so note()
  // has to test it first.
  std::vector<std::string>* journal = nullptr;

 protected:
  void onEnabled() override { note("shown"); }
  void onDisabled() override { note("hidden"); }

 private:
  void note(const char* what) {
    if (journal) journal->push_back(object().name() + " " + what);
  }
};

class ClsoeStopAudioTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.25f;  // exact in binary: 2 s of game time is 8 frames

  ClsoeStopAudioTest() {
    engine::registerAudioTypes(registry);
    registerEffectsTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    // Longer than any test runs, so a source that has stopped did not simply reach the end of its
    // clip.
    clip.length = 60;
  }

  // A play-on-awake source on a new object, with a witness beside it.
  AudioSource& emitter(std::string name, Object* parent = nullptr) {
    Object& o = scene->createObject(std::move(name), parent);
    o.addComponent<Witness>().journal = &journal;
    auto s = std::make_unique<AudioSource>();
    s->setClip(&clip);
    s->setPlayOnAwake(true);  // set before attaching, so it plays at once on a live scene
    return static_cast<AudioSource&>(o.attach(std::move(s)));
  }
  ClsoeStopAudio& stopper() { return scene->createObject("FinishScreen").addComponent<ClsoeStopAudio>(); }

  // Plays one turn of the engine loop. The clocks move first, so that the steps after them see the
  // new time, and destroyed objects are flushed last, so they stay pending through the frame. Game
  // time is scaled: at a timeScale of 0.5 a frame adds 0.125 s to it and 0.25 s to the unscaled
  // clock.
  void frame() {
    time.unscaledFrameTime = kFrame;
    time.frameTime = kFrame * time.timeScale;
    time.unscaledTime += kFrame;
    time.time += time.frameTime;
    ++time.frameCount;
    scene->runFirstFrames();
    scene->runFrame();
    scene->runSequencesAndSchedules();
    scene->runLateFrame();
    scene->flushDestroys();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  // Starts the scene and runs past the discovery.
  void startAndDiscover() {
    scene->start();
    // One first frame starts the wait, and 8 more at 0.25 s make up the two seconds.
    frames(9);
  }
  // Unwraps the references in list order. An entry whose source has been freed stays in its place
  // as a null pointer.
  static std::vector<AudioSource*> listed(const ClsoeStopAudio& c) {
    std::vector<AudioSource*> sources;
    for (const auto& ref : c.a_source) sources.push_back(ref.get());
    return sources;
  }
  // Returns the notes so far and leaves the journal empty for the next step.
  std::vector<std::string> take() { return std::exchange(journal, {}); }

  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  AudioClip clip;
  std::vector<std::string> journal;
  // Declared after the members it and its components point to, so they are ready when newScene()
  // runs and are still alive while the scene is torn down.
  std::unique_ptr<engine::Scene> scene = newScene();

  std::unique_ptr<engine::Scene> newScene() {
    return std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
  }
};

TEST_F(ClsoeStopAudioTest, TwoSecondsOfGameTimeAfterItsFirstFrameTheSceneListIsReplaced) {
  struct Case {
    float timeScale;
    int framesToDiscovery;  // after the first frame
  };
  // Both cases wait the same game time: 8 * 0.25 s and 16 * 0.125 s are 2 s each.
  for (const Case c : {Case{1, 8}, Case{0.5f, 16}}) {
    SCOPED_TRACE(c.timeScale);
    // The scene is new for each case but the clock runs on, so the wait has to be counted from the
    // component's first frame and not from time zero.
    scene = newScene();
    time.timeScale = c.timeScale;
    AudioSource& music = emitter("Music");
    Object& rig = scene->createObject("Rig");
    AudioSource& hidden = emitter("Hidden", &rig);
    hidden.object().setActive(false);
    AudioSource& horn = emitter("Horn", &rig);
    AudioSource& muted = emitter("Muted");
    muted.setEnabled(false);  // a disabled source on an active object counts
    ClsoeStopAudio& stop = stopper();
    // A list of the horn alone is easy to tell from the discovered one, so the checks one frame
    // before and at the two seconds pin down when it is replaced.
    stop.a_source = {&horn};
    scene->start();
    frame();  // its first frame
    frames(c.framesToDiscovery - 1);
    EXPECT_THAT(listed(stop), ElementsAre(&horn));
    frame();
    EXPECT_THAT(listed(stop), ElementsAre(&music, &horn, &muted));
    // Once only: a source that appears later is not picked up.
    AudioSource& late = emitter("Late");
    frames(c.framesToDiscovery * 2);
    EXPECT_THAT(listed(stop), ElementsAre(&music, &horn, &muted));
    EXPECT_TRUE(late.isPlaying());
  }
}

TEST_F(ClsoeStopAudioTest, MuteHidesTheCarriersInListOrderAndUnMuteShowsThemAgain) {
  AudioSource& a = emitter("A");
  AudioSource& b = emitter("B");
  emitter("Under", &b.object());
  AudioSource& c = emitter("C");
  ClsoeStopAudio& stop = stopper();
  // The list names C before A, the reverse of their creation, so the journal shows that the list
  // decides the order.
  stop.a_source = {&c, &a};
  scene->start();
  frame();
  // Starting the scene shows the objects too; those notes are dropped here.
  take();
  stop.MuteAudio();
  EXPECT_THAT(take(), ElementsAre("C hidden", "A hidden"));
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FALSE(c.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  stop.UnMuteAudio();
  EXPECT_THAT(take(), ElementsAre("C shown", "A shown"));
  EXPECT_TRUE(a.object().activeInScene());
  EXPECT_TRUE(a.isPlaying());  // play on awake
  // After the discovery the list is every source; a child goes with its parent.
  frames(8);
  ASSERT_EQ(stop.a_source.size(), 4u);
  stop.MuteAudio();
  // Under is already hidden through B when its own entry comes up, so it is noted once.
  EXPECT_THAT(take(), ElementsAre("A hidden", "B hidden", "Under hidden", "C hidden"));
  // findAll() leaves out sources on inactive objects, so an empty result means that all four are
  // hidden.
  EXPECT_THAT(scene->findAll<AudioSource>(), IsEmpty());
  stop.UnMuteAudio();
  EXPECT_EQ(scene->findAll<AudioSource>().size(), 4u);
}

TEST_F(ClsoeStopAudioTest, BeforeTheDiscoveryAnEmptyListDoesNothing) {
  AudioSource& a = emitter("A");
  ClsoeStopAudio& stop = stopper();
  scene->start();
  // The first frame and three more make 0.75 s of waiting, short of the two seconds, so the list
  // is still empty.
  frames(4);
  take();
  stop.MuteAudio();
  stop.UnMuteAudio();
  EXPECT_THAT(take(), IsEmpty());
  EXPECT_TRUE(a.isPlaying());
}

TEST_F(ClsoeStopAudioTest, ASourceActivatedAfterTheDiscoveryIsNotSilenced) {
  AudioSource& kept = emitter("Kept");
  AudioSource& later = emitter("Later");
  later.object().setActive(false);
  ClsoeStopAudio& stop = stopper();
  startAndDiscover();
  // The list was fixed while this object was inactive, so MuteAudio() does not know its source.
  later.object().setActive(true);
  take();
  stop.MuteAudio();
  EXPECT_THAT(take(), ElementsAre("Kept hidden"));
  EXPECT_FALSE(kept.object().activeInScene());
  EXPECT_TRUE(later.isPlaying());
}

// The list outlives what it names: entries of freed sources read null and are
// passed over, as are objects already on their way out.
TEST_F(ClsoeStopAudioTest, ADestroyedSourcesEntryIsSkipped) {
  AudioSource& gone = emitter("Gone");
  AudioSource& stripped = emitter("Stripped");
  AudioSource& dying = emitter("Dying");
  AudioSource& kept = emitter("Kept");
  ClsoeStopAudio& stop = stopper();
  startAndDiscover();
  ASSERT_EQ(stop.a_source.size(), 4u);
  Object& strippedObject = stripped.object();
  gone.object().destroy();
  stripped.destroy();  // the source only; its object stays
  // The flush at the end of this frame frees both, which turns the first two entries null without
  // shortening the list.
  frame();
  dying.object().destroy();  // pending until the end of this frame
  // Drops anything noted while the object was being destroyed, so a "Dying hidden" below could
  // come only from MuteAudio().
  take();
  stop.MuteAudio();
  EXPECT_THAT(take(), ElementsAre("Kept hidden"));
  EXPECT_TRUE(strippedObject.activeInScene());
  EXPECT_EQ(stop.a_source[0].get(), nullptr);
  EXPECT_EQ(stop.a_source[1].get(), nullptr);
  // This flush frees the pending object, and its entry reads null from here on.
  frame();
  EXPECT_EQ(stop.a_source[2].get(), nullptr);
  take();
  stop.UnMuteAudio();
  EXPECT_THAT(take(), ElementsAre("Kept shown"));
  EXPECT_TRUE(kept.isPlaying());
}

TEST_F(ClsoeStopAudioTest, ASceneFillsTheListAndEventsReachTheOperations) {
  engine::Assets assets(std::filesystem::temp_directory_path(), registry);
  engine::SceneLoader loader(registry, assets, std::filesystem::temp_directory_path());
  const char* document = R"({"name": "Finish", "objects": [
      {"name": "Radio", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
      {"name": "Finish", "components": [{"type": "ClsoeStopAudio", "fields": {"a_source": ["/Radio", null]}}]},
      {"name": "Plain"}]})";
  scene = loader.build(nlohmann::json::parse(document), "scenes/finish.json",
                       {&registry, &time, &log, nullptr}, 2);
  auto* stop = scene->findFirst<ClsoeStopAudio>(true);
  ASSERT_NE(stop, nullptr);
  // The null of the document is kept as an entry of its own, so the operations below also have to
  // pass over it.
  EXPECT_THAT(listed(*stop), ElementsAre(scene->findFirst<AudioSource>(true), nullptr));
  // No frame follows the start, so the discovery does not run and the operations work on the list
  // as loaded.
  scene->start();
  const engine::TypeInfo* type = registry.find("ClsoeStopAudio");
  ASSERT_NE(type, nullptr);
  // The operation is looked up by its registered name and invoked without arguments, so this
  // covers the registration as well as the method.
  type->findOperation("MuteAudio")->invoke(*stop, {});
  EXPECT_FALSE(scene->findByPath("/Radio")->activeInScene());
  type->findOperation("UnMuteAudio")->invoke(*stop, {});
  EXPECT_TRUE(scene->findByPath("/Radio")->activeInScene());

  nlohmann::json broken = nlohmann::json::parse(document);
  // /Plain exists but carries no AudioSource, so the reference cannot be filled. The load has to
  // throw a ContentError whose text names the type that was wanted.
  broken["objects"][1]["components"][0]["fields"]["a_source"] = nlohmann::json::array({"/Plain"});
  try {
    loader.build(broken, "scenes/finish.json", {&registry, &time, &log, nullptr}, 2);
    FAIL() << "loaded";
  } catch (const engine::ContentError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("AudioSource"));
  }
}

}  // namespace
}  // namespace game
