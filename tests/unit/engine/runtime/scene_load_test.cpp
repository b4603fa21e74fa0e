/*
 * Drives the application frame by frame and checks when a requested scene replaces the active one,
 * which callbacks run and in what order, and how bad indices, broken content and repeated file
 * names are handled. Probes in the scenes write lines such as "crane frame" to a journal, which
 * the tests compare after each frame. Most requests go through queueAction, so they are made
 * inside the next runFrame and take effect in the one after it. That is why these tests run two
 * frames before looking at the new scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

#include <fmt/format.h>

#include "app_fixture.h"

namespace runtimetest {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SceneLoadTest : public AppTest {};

TEST_F(SceneLoadTest, NothingRunsBeforeTheFirstFrame) {
  // makeApp only constructs the application, and start() still leaves no active scene. Scene 0
  // becomes active within the first runFrame.
  makeApp();
  EXPECT_EQ(app->sceneCount(), 2);
  EXPECT_THAT(journal, IsEmpty()) << "checking the scenes up front runs no callback";
  app->start();
  EXPECT_EQ(app->activeScene(), nullptr);
  EXPECT_THAT(journal, IsEmpty());
  app->runFrame();
  ASSERT_NE(app->activeScene(), nullptr);
  EXPECT_EQ(app->activeScene()->buildIndex(), 0);
  EXPECT_EQ(app->activeScene()->name(), "yard");
}

// The parameter picks the call under test: true for loadSceneAsync, false for loadScene. Both must
// give the same callbacks in the same order.
class LoadTimingTest : public AppTest, public ::testing::WithParamInterface<bool> {};

// A load asked for in frame 2 leaves frame 2 alone; frame 3 starts with the old
// scene's disabled and destroyed callbacks, then the new one's created and
// enabled, then the rest of frame 3 in the new scene.
TEST_P(LoadTimingTest, LoadTakesEffectAtTheStartOfTheNextFrame) {
  const bool async = GetParam();
  startApp();
  // Declared outside the queued action, which captures by reference and runs later, inside
  // runFrame.
  std::shared_ptr<const SceneLoad> load;
  bool doneWhenCreated = false;
  // Samples done() at the moment the gate probe is created, which happens in the middle of the
  // second runFrame where the test body cannot look. The test of load skips the immediate variant,
  // which has no handle to ask.
  Probe::hook = [&](Probe& p, const std::string& event) {
    if (p.label == "gate" && event == "created" && load) doneWhenCreated = load->done();
  };
  app->queueAction([&] {
    if (async) {
      load = app->loadSceneAsync(1);
      EXPECT_FALSE(load->done());
      EXPECT_EQ(load->buildIndex(), 1);
    } else {
      EXPECT_TRUE(app->loadScene(1));
    }
  });
  app->runFrame();
  EXPECT_THAT(take(), ElementsAre("crane fixed", "hook fixed", "crane frame", "hook frame",
                                  "crane late frame", "hook late frame"));
  EXPECT_EQ(app->activeScene()->buildIndex(), 0);
  if (async) {
    EXPECT_FALSE(load->done()) << "not before the next frame";
  }

  app->runFrame();
  // Both old probes are disabled before either is destroyed, and the first-frame callback comes
  // ahead of the fixed step.
  EXPECT_THAT(take(), ElementsAre("crane disabled", "hook disabled", "crane destroyed", "hook destroyed",
                                  "gate created", "gate enabled", "gate first frame", "gate fixed",
                                  "gate frame", "gate late frame"));
  EXPECT_EQ(app->activeScene()->buildIndex(), 1);
  EXPECT_EQ(app->activeScene()->name(), "depot");
  EXPECT_EQ(log.countContaining("scene 1 (depot) loaded"), 1u);
  if (async) {
    EXPECT_TRUE(load->done());
    EXPECT_FALSE(load->failed());
    EXPECT_TRUE(doneWhenCreated) << "done once the new scene has replaced the old";
  }
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadTimingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Async" : "Immediate"; });

// Asking for the index that is already active is a real load: crane is destroyed and created again
// instead of carrying on.
TEST_F(SceneLoadTest, ReloadingTheActiveSceneBuildsItAfresh) {
  startApp();
  app->queueAction([&] { app->loadScene(0); });
  app->runFrame();
  // Drops the lines of the frame that made the request, so the expectation below sees the reload
  // frame alone.
  take();
  app->runFrame();
  EXPECT_THAT(takeOf("crane"),
              ElementsAre("crane disabled", "crane destroyed", "crane created", "crane enabled",
                          "crane first frame", "crane fixed", "crane frame", "crane late frame"));
  EXPECT_EQ(app->activeScene()->buildIndex(), 0);
}

TEST_F(SceneLoadTest, TwoAsyncRequestsForOneSceneShareTheLoad) {
  startApp();
  std::shared_ptr<const SceneLoad> first, second;
  app->queueAction([&] {
    first = app->loadSceneAsync(1);
    second = app->loadSceneAsync(1);
  });
  app->runFrame();
  app->runFrame();
  EXPECT_TRUE(first->done() && !first->failed());
  EXPECT_TRUE(second->done() && !second->failed());
  // The journal is not taken between the two frames, so this counts across both. Two separate
  // loads would have created gate twice.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "gate created"), 1);
  EXPECT_EQ(app->activeScene()->buildIndex(), 1);
}

// A later request in the same frame wins; the earlier asynchronous one must not
// then report that its scene replaced the old one.
TEST_F(SceneLoadTest, SupersededAsyncLoadDoesNotReportSuccess) {
  startApp();
  std::shared_ptr<const SceneLoad> superseded;
  app->queueAction([&] {
    superseded = app->loadSceneAsync(1);
    app->loadScene(0);
  });
  app->runFrame();
  app->runFrame();
  // An assertion, because the check below means nothing if scene 1 did become active.
  ASSERT_EQ(app->activeScene()->buildIndex(), 0);
  // Two outcomes pass: a load that is still not done, or one that is done and failed. Only done
  // without failure is refused.
  EXPECT_FALSE(superseded->done() && !superseded->failed())
      << "scene 1 never replaced the old scene, yet its load reports done without failure";
}

// With scenes 0 and 1 in the build, 2 is the first index past the end and -1 the first below it.
// Each is tried through both load calls.
struct BadIndexCase {
  const char* name;
  int index;
  bool async;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const BadIndexCase& c, std::ostream* os) { *os << c.name; }

class BadIndexTest : public AppTest, public ::testing::WithParamInterface<BadIndexCase> {};

TEST_P(BadIndexTest, IndexOutsideTheBuildLogsAnErrorAndLoadsNothing) {
  const BadIndexCase& c = GetParam();
  startApp();
  app->queueAction([&] {
    if (c.async) {
      auto load = app->loadSceneAsync(c.index);
      // A refused asynchronous load still hands back a handle, and it is finished and failed at
      // once, without waiting for a frame.
      EXPECT_TRUE(load->done());
      EXPECT_TRUE(load->failed());
    } else {
      EXPECT_FALSE(app->loadScene(c.index));
    }
  });
  app->runFrame();
  EXPECT_EQ(log.countContaining("scene " + std::to_string(c.index) + " is not in the build (scenes 0 to 1)"),
            1u);
  // A load would take effect in the following frame, so that frame is checked on its own: the old
  // scene runs on with no disabled or destroyed line.
  take();
  app->runFrame();
  EXPECT_THAT(take(), ElementsAre("crane fixed", "hook fixed", "crane frame", "hook frame",
                                  "crane late frame", "hook late frame"));
  EXPECT_EQ(app->activeScene()->buildIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Indexes, BadIndexTest,
                         ::testing::Values(BadIndexCase{"PastTheEnd", 2, false},
                                           BadIndexCase{"Negative", -1, false},
                                           BadIndexCase{"PastTheEndAsync", 2, true},
                                           BadIndexCase{"NegativeAsync", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoadTest, ConstructorRejectsABuildWithABrokenScene) {
  const fs::path content = fs::path(HH_TEST_FIXTURES) / "core" / "broken_build";
  try {
    makeApp(content);
    // FAIL returns from the test, so the journal check at the end is reached only after a
    // ContentError.
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), (content / "scenes/bad.json").string());
    // A JSON pointer to the offending value: the label field of the first component of the first
    // object, which holds 5 where a string is needed.
    EXPECT_EQ(e.pointer(), "/objects/0/components/0/fields/label");
    EXPECT_THAT(e.what(), HasSubstr("expected a string, found 5"));
    EXPECT_THAT(e.what(), ::testing::StartsWith(e.file()));
  }
  EXPECT_THAT(journal, IsEmpty()) << "the good scene was only checked";
}

TEST_F(SceneLoadTest, ConstructorRejectsAContentFolderWithoutABuildList) {
  engine::TemporaryFolder empty;
  try {
    makeApp(empty.path());
    FAIL() << "no ContentError";
  } catch (const ContentError& e) {
    // The temporary folder's path is not known in advance, so only the end of the file name is
    // compared.
    EXPECT_THAT(e.file(), EndsWith("build.json"));
  }
}

// Counts the checks of the scenes it is placed in, by label.
class CheckedProbe : public Component {
 public:
  std::string label;
  // Static because the check registered below is a static function with no test object to write
  // to. It outlives a single application, so the test clears it before each stretch it measures.
  static inline Journal checks;
  static void check(const CheckedProbe& probe) { checks.push_back(probe.label); }
};

TEST_F(SceneLoadTest, EachSceneFileIsCheckedOnceHoweverManyIndicesNameIt) {
  // Must come before makeApp, since the constructor already checks the scenes and needs to know
  // this type.
  registry.add<CheckedProbe>("CheckedProbe").field("label", &CheckedProbe::label).check(&CheckedProbe::check);
  CheckedProbe::checks.clear();
  engine::TemporaryFolder content;
  // Doubled braces are fmt's escape for single ones. The result is two scene files that differ
  // only in the probe's label, "a" or "b".
  for (const char* name : {"a", "b"})
    content.write(fmt::format("scenes/{}.json", name),
                  fmt::format(R"({{"objects": [{{"name": "X", "components": [{{"type": "CheckedProbe",
                                  "fields": {{"label": "{}"}}}}]}}]}})",
                              name));
  std::string scenes = R"("scenes/a.json", "scenes/b.json")";
  // Starts at 2 because two entries are already in the list. The build becomes a, b, a, a and so
  // on up to maxScenes entries, so every index except 1 names a.json.
  for (std::size_t i = 2; i < BuildList::maxScenes; ++i) scenes += R"(, "scenes/a.json")";
  content.write("build.json", R"({"scenes": [)" + scenes + "]}");
  makeApp(content.path());
  EXPECT_EQ(app->sceneCount(), static_cast<int>(BuildList::maxScenes));
  EXPECT_THAT(CheckedProbe::checks, ElementsAre("a", "b"));
  // A later index naming a file already checked still loads it.
  app->start();
  app->runFrame();
  // Forgets the checks made so far, so that only those of the load below are counted.
  CheckedProbe::checks.clear();
  // Called between frames rather than from a queued action, so the very next runFrame carries it
  // out. Index 7 is one of the repeats of a.json, and loading it checks that file once more.
  EXPECT_TRUE(app->loadScene(7));
  app->runFrame();
  EXPECT_EQ(app->activeScene()->buildIndex(), 7);
  EXPECT_THAT(CheckedProbe::checks, ElementsAre("a"));
}

}  // namespace
}  // namespace runtimetest
