/*
 * Checks the ways to find objects and components in a live scene: by path, by type on an object or
 * along its children or parents, across the scene, and by tag. The fixture builds and starts one
 * small hierarchy with an inactive branch, fresh for each test, so a test may switch and move
 * objects freely. Searches go depth first in creation order, and those through children, scene and
 * tags skip what is inactive in the scene, while paths and scene order include it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// /Yard            Probe, tag Site
//   /Yard/Crane    Dial
//   /Yard/Shed     (inactive)
//     /Yard/Shed/Truck  SpecialDial, tag Machine
//   /Yard/Dozer    SpecialDial, tag Machine
// /Depot           Probe, tag Machine
class LookupTest : public SceneTest {
 protected:
  LookupTest()
      : yard(scene.createObject("Yard")),
        crane(scene.createObject("Crane", &yard)),
        shed(scene.createObject("Shed", &yard)),
        truck(scene.createObject("Truck", &shed)),
        dozer(scene.createObject("Dozer", &yard)),
        depot(scene.createObject("Depot")) {
    addProbe(yard, "yard");
    yard.setTag("Site");
    crane.addComponent<Dial>();
    // The shed is switched off while the truck keeps its own flag on, so the truck is active
    // itself but not in the scene.
    shed.setActive(false);
    truck.addComponent<SpecialDial>();
    truck.setTag("Machine");
    dozer.addComponent<SpecialDial>();
    dozer.setTag("Machine");
    addProbe(depot, "depot");
    depot.setTag("Machine");
    scene.start();
  }

  // Members are initialised in the order they are declared here, and a parent must exist before
  // its children are created. Siblings also take their scene order from this, so keep the order.
  Object& yard;
  Object& crane;
  Object& shed;
  Object& truck;
  Object& dozer;
  Object& depot;
};

TEST_F(LookupTest, FindByPathWalksNamesFromARoot) {
  EXPECT_EQ(scene.findByPath("/Yard"), &yard);
  EXPECT_EQ(scene.findByPath("/Yard/Crane"), &crane);
  EXPECT_EQ(scene.findByPath("/Yard/Shed/Truck"), &truck) << "inactive objects have paths too";
  // A path has to start with a slash at a root, match case, and hold no empty name, which rules
  // out a trailing or a double slash.
  for (const char* miss : {"/Crane", "Yard", "/Yard/", "/", "", "/Yard/Crane/Hook", "/Yard//Crane", "/yard"})
    EXPECT_EQ(scene.findByPath(miss), nullptr) << miss;
  EXPECT_EQ(truck.path(), "/Yard/Shed/Truck");
  EXPECT_EQ(yard.child("Dozer"), &dozer);
  EXPECT_EQ(yard.child("Truck"), nullptr) << "children only, not grandchildren";
}

TEST_F(LookupTest, FindOnAnObjectCountsDerivedTypes) {
  EXPECT_EQ(truck.find<Dial>(), truck.find<SpecialDial>());
  // The comparison above would also hold if both searches gave null, so this line makes sure that
  // something was found.
  EXPECT_NE(truck.find<Dial>(), nullptr);
  EXPECT_EQ(crane.find<SpecialDial>(), nullptr);
  EXPECT_EQ(crane.find<Probe>(), nullptr);
}

TEST_F(LookupTest, FindInChildrenSkipsInactiveObjectsUnlessAsked) {
  EXPECT_EQ(yard.findInChildren<Probe>(), yard.find<Probe>()) << "the object itself comes first";
  EXPECT_EQ(yard.findInChildren<Dial>(), crane.find<Dial>());
  EXPECT_EQ(yard.findInChildren<SpecialDial>(), dozer.find<SpecialDial>())
      << "the truck is in an inactive shed";
  EXPECT_EQ(yard.findInChildren<SpecialDial>(true), truck.find<SpecialDial>())
      << "depth first: shed before dozer";
  EXPECT_EQ(shed.findInChildren<Dial>(), nullptr);
  EXPECT_EQ(truck.findInChildren<Dial>(), nullptr) << "active itself, but not in the scene";
  EXPECT_EQ(truck.findInChildren<Dial>(true), truck.find<Dial>());
}

TEST_F(LookupTest, FindInParentsStartsWithTheObjectItself) {
  // The walk goes from truck through shed to yard, and the inactive shed does not stop it.
  EXPECT_EQ(truck.findInParents<Probe>(), yard.find<Probe>());
  EXPECT_EQ(truck.findInParents<Dial>(), truck.find<Dial>());
  // The crane has a plain Dial. A base type does not count as the derived type that was asked for.
  EXPECT_EQ(crane.findInParents<SpecialDial>(), nullptr);
}

TEST_F(LookupTest, SceneFindFirstGoesInSceneOrder) {
  EXPECT_EQ(scene.findFirst<Dial>(), crane.find<Dial>())
      << "a Dial and a SpecialDial: the first in order wins";
  EXPECT_EQ(scene.findFirst<SpecialDial>(), dozer.find<SpecialDial>());
  EXPECT_EQ(scene.findFirst<SpecialDial>(true), truck.find<SpecialDial>());
  EXPECT_THAT(scene.findAll<Dial>(), ElementsAre(crane.find<Dial>(), dozer.find<Dial>()));
  EXPECT_THAT(scene.findAll<Dial>(true),
              ElementsAre(crane.find<Dial>(), truck.find<Dial>(), dozer.find<Dial>()));

  crane.setActive(false);
  EXPECT_EQ(scene.findFirst<Dial>(), dozer.find<Dial>());
  // Switching the yard off takes the crane and the dozer out of the scene together, and the depot
  // holds only a Probe.
  yard.setActive(false);
  EXPECT_EQ(scene.findFirst<Dial>(), nullptr);
}

// Depth first: a parent before its children, siblings in order, a
// subtree before the next sibling of its root; inactive objects have a place too.
TEST_F(LookupTest, ComesBeforeFollowsSceneOrder) {
  // The list is in the expected scene order, so position alone decides the answer for each pair.
  // Where i equals j the answer must be false: an object does not come before itself.
  const std::vector<Object*> order{&yard, &crane, &shed, &truck, &dozer, &depot};
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = 0; j < order.size(); ++j)
      EXPECT_EQ(scene.comesBefore(*order[i], *order[j]), i < j)
          << order[i]->path() << " " << order[j]->path();
  // The truck stood before the dozer. Under the depot it follows both the whole yard and its new
  // parent.
  truck.setParent(&depot);
  EXPECT_TRUE(scene.comesBefore(dozer, truck));
  EXPECT_TRUE(scene.comesBefore(depot, truck));
}

TEST_F(LookupTest, FindByTagSkipsInactiveObjects) {
  EXPECT_EQ(scene.findByTag("Machine"), &dozer);
  EXPECT_THAT(scene.findAllByTag("Machine"), ElementsAre(&dozer, &depot));
  EXPECT_EQ(scene.findByTag("Site"), &yard);
  EXPECT_EQ(scene.findByTag("machine"), nullptr);
  dozer.setActive(false);
  EXPECT_EQ(scene.findByTag("Machine"), &depot);
  // The truck becomes active and stands before the depot in scene order, so it takes over as the
  // first match.
  shed.setActive(true);
  EXPECT_EQ(scene.findByTag("Machine"), &truck);
  EXPECT_TRUE(crane.hasTag("Untagged")) << "objects start untagged";
}

TEST_F(LookupTest, ReparentedObjectIsFoundUnderItsNewPath) {
  // Moving alters three things at once: the path, the state in the scene and the place in the
  // order. The truck is now listed after the dozer.
  truck.setParent(&depot);
  EXPECT_EQ(scene.findByPath("/Depot/Truck"), &truck);
  EXPECT_EQ(scene.findByPath("/Yard/Shed/Truck"), nullptr);
  EXPECT_THAT(scene.findAll<SpecialDial>(), ElementsAre(dozer.find<SpecialDial>(), truck.find<SpecialDial>()))
      << "out of the shed, it is active";
}

}  // namespace
}  // namespace coretest
