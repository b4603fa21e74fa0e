/*
 * Checks that a ShowWithThis component turns its listed objects on while its own object is active
 * in the scene, and off when that ends. The fixture builds the scene by hand, with the component
 * on the depot and its targets under a separate root, so the targets' own flags have to be changed
 * by the component and not by inheritance. One parameterised test runs several ways of stopping
 * the depot through the same start, stop and resume sequence. The last test builds a similar scene
 * from JSON through the loader.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/show_with_this.h"

namespace uitest {
namespace {

using namespace engine;

// A depot somewhere in the world that brings two HUD markers with it; both
// markers are authored hidden.
class ShowWithThisTest : public ::testing::Test {
 protected:
  ShowWithThisTest() {
    registerInterfaceTypes(registry);
    // Both flags start false, so a later true has to come from the component.
    marker.setActive(false);
    arrow.setActive(false);
    depot.addComponent<ShowWithThis>().objects = {&marker, &arrow};
  }

  // shown() and hidden() are not opposites: with one marker on and the other off both return
  // false, so either check catches a half-applied list.
  bool shown() const { return marker.activeSelf() && arrow.activeSelf(); }
  bool hidden() const { return !marker.activeSelf() && !arrow.activeSelf(); }

  // Declaration order matters here: the scene takes the addresses of the three members above it,
  // and a parent object must exist before its children are created. On teardown the scene goes
  // first, while what it points to is still alive.
  Registry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log}};
  Object& world = scene.createObject("World");
  Object& depot = scene.createObject("Depot", &world);
  Object& hud = scene.createObject("Hud");
  Object& marker = scene.createObject("Marker", &hud);
  Object& arrow = scene.createObject("Arrow", &hud);
};

TEST_F(ShowWithThisTest, ObjectsShowWhenTheSceneStartsWithItsObjectActive) {
  scene.start();
  EXPECT_TRUE(shown());
  EXPECT_TRUE(marker.activeInScene()) << "under an active HUD, whichever root came first";
}

TEST_F(ShowWithThisTest, ObjectsOfAnObjectAuthoredInactiveStayAsAuthored) {
  depot.setActive(false);
  // One marker is switched on and the other left off, so the test sees both possible mistakes:
  // hiding objects at start and showing them for an inactive depot.
  marker.setActive(true);
  scene.start();
  EXPECT_TRUE(marker.activeSelf());
  EXPECT_FALSE(arrow.activeSelf());
}

// Ways the depot stops being active in the scene, and how it comes back.
struct ActivationCase {
  const char* name;
  std::function<void(Object& depot, Scene&)> stop;
  std::function<void(Object& depot)> resume;  // none: gone for good
};

class ActivationTest : public ShowWithThisTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, ObjectsFollowTheActivationOfThisObject) {
  const ActivationCase& c = GetParam();
  scene.start();
  ASSERT_TRUE(shown());
  c.stop(depot, scene);
  EXPECT_TRUE(hidden());
  // An empty std::function tests as false. The destroyed depot ends here, because the reference
  // must not be used after the flush.
  if (!c.resume) return;
  c.resume(depot);
  EXPECT_TRUE(shown());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ActivationTest,
    ::testing::Values(ActivationCase{"Deactivated", [](Object& d, Scene&) { d.setActive(false); },
                                     [](Object& d) { d.setActive(true); }},
                      ActivationCase{"ParentDeactivated",
                                     [](Object& d, Scene&) { d.parent()->setActive(false); },
                                     [](Object& d) { d.parent()->setActive(true); }},
                      ActivationCase{"ComponentDisabled",
                                     [](Object& d, Scene&) { d.find<ShowWithThis>()->setEnabled(false); },
                                     [](Object& d) { d.find<ShowWithThis>()->setEnabled(true); }},
                      ActivationCase{"Destroyed",
                                     [](Object& d, Scene& s) {
                                       // destroy() leaves the object pending, so the flush
                                       // completes the removal before the markers are checked.
                                       d.destroy();
                                       s.flushDestroys();
                                     },
                                     nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShowWithThisScene, LoadsFromASceneWithNullEntriesSkipped) {
  Registry registry;
  registerInterfaceTypes(registry);
  Time time;
  Log log;
  // The reference points into a root that comes later in the array, so it can be resolved only
  // once that object exists. The null beside it must be passed over both when showing and when
  // hiding.
  const auto document = nlohmann::json::parse(R"({
    "name": "Map",
    "objects": [
      {"name": "Depot", "components": [{"type": "ShowWithThis", "fields": {"objects": ["/Hud/Marker", null]}}]},
      {"name": "Hud", "children": [{"name": "Marker", "active": false}]}
    ]})");
  Assets assets(std::filesystem::temp_directory_path(), registry);
  SceneLoader loader(registry, assets, std::filesystem::temp_directory_path());
  auto scene = loader.build(document, "map.json", Scene::Context{&registry, &time, &log}, 0);
  scene->start();
  Object& marker = *scene->findByPath("/Hud/Marker");
  EXPECT_TRUE(marker.activeInScene());
  scene->findByPath("/Depot")->setActive(false);
  EXPECT_FALSE(marker.activeSelf());
}

}  // namespace
}  // namespace uitest
