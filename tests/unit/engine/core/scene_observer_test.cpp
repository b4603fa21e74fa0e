/*
 * Checks what a scene tells an attached observer when objects, components or the scene itself go
 * away. The observer writes to the same journal as the probes' own callbacks, so a single ordered
 * list shows which came first. The tests attach it, start the scene, drop the set-up lines with
 * take(), then end something and compare the lines that follow.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// Notes what leaves the scene into the same journal as the probes, reading
// the object or component while it is still there.
class Watcher : public SceneObserver {
 public:
  explicit Watcher(Journal& journal) : journal_(journal) {}
  void objectRemoved(Object& object) override { journal_.push_back("removed " + object.name()); }
  void componentRemoved(Component& component) override {
    // The label belongs to Probe, so a component of another type passes without a line.
    if (auto* probe = dynamic_cast<Probe*>(&component)) journal_.push_back("removed probe " + probe->label);
  }
  void sceneEnding(Scene&) override { journal_.push_back("scene ending"); }

 private:
  Journal& journal_;
};

class SceneObserverTest : public SceneTest {
 protected:
  // The watcher goes before the fixture's scene, which would tell it of its end.
  ~SceneObserverTest() override { scene.removeObserver(watcher); }

  Watcher watcher{journal};
};

TEST_F(SceneObserverTest, HearsEveryObjectOfADestroyedSubtreeAfterItsCallbacks) {
  Object& parent = probed("P");
  probed("C", &parent);
  probed("Other");
  scene.addObserver(watcher);
  scene.addObserver(watcher);  // twice is once
  scene.start();
  frame();
  take();
  // The destroy is carried out after the late frame step, so P and C still get both frame
  // callbacks. The whole subtree is disabled first, then each probe is destroyed and reported in
  // turn, and the objects are reported last, parent before child.
  parent.destroy();
  frame();
  EXPECT_THAT(take(),
              ElementsAre("P frame", "C frame", "Other frame", "P late frame", "C late frame",
                          "Other late frame", "P disabled", "C disabled", "P destroyed", "removed probe P",
                          "C destroyed", "removed probe C", "removed P", "removed C"));
}

TEST_F(SceneObserverTest, HearsAComponentDestroyedOnItsOwn) {
  Object& a = probed("A");
  Probe& second = addProbe(a, "A2");
  scene.addObserver(watcher);
  scene.start();
  take();
  second.destroy();
  // Carries out the pending destroy without running a frame, so no frame lines appear.
  scene.flushDestroys();
  EXPECT_THAT(take(), ElementsAre("A2 disabled", "A2 destroyed", "removed probe A2"));
}

TEST_F(SceneObserverTest, HearsTheSceneEndOnceWhetherUnloadedOrFreed) {
  probed("A");
  scene.addObserver(watcher);
  scene.start();
  take();
  // An unload reports only the end, after the probes' callbacks: neither A nor its probe gets a
  // removed line.
  scene.unload();
  EXPECT_THAT(take(), ElementsAre("A disabled", "A destroyed", "scene ending"));

  // Journal and watcher stand outside the block so that they outlive the second scene, which
  // reports its end while it is being destructed.
  Journal freed;
  Watcher second(freed);
  {
    Scene other{Scene::Context{&registry, &time, &log, nullptr}};
    other.addObserver(second);
  }
  EXPECT_THAT(freed, ElementsAre("scene ending"));
}

TEST_F(SceneObserverTest, RemovedObserverHearsNothing) {
  Object& a = probed("A");
  scene.addObserver(watcher);
  scene.start();
  scene.removeObserver(watcher);
  take();
  a.destroy();
  scene.flushDestroys();
  scene.unload();
  EXPECT_THAT(take(), ElementsAre("A disabled", "A destroyed"));
}

}  // namespace
}  // namespace coretest
