#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_types.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_element.h"

namespace uitest {

using namespace engine;

// Adds up what bound events hand it; "Hide" deactivates a chosen object.
class Tally : public Component {
 public:
  void add(std::int32_t amount) {
    total += amount;
    ++calls;
  }
  void hide() { hideOnCall->setActive(false); }
  std::int32_t total = 0;
  int calls = 0;
  Object* hideOnCall = nullptr;
};

// What a Probe heard: "<name> down|move|up|click" and the event.
struct Heard {
  std::string what;
  PointerEvent event;
};

// Records every pointer call into a list the test owns, so a call made after
// the probe is gone still shows.
class Probe : public Component, public PointerTarget {
 public:
  std::string name;
  std::vector<Heard>* heard = nullptr;
  std::function<void(Probe&)> whenUp;  // runs inside onPointerUp

  void onPointerDown(const PointerEvent& e) override { heard->push_back({name + " down", e}); }
  void onPointerMove(const PointerEvent& e) override { heard->push_back({name + " move", e}); }
  void onPointerUp(const PointerEvent& e) override {
    heard->push_back({name + " up", e});
    if (whenUp) whenUp(*this);
  }
  void onPointerClick(const PointerEvent& e) override { heard->push_back({name + " click", e}); }
};

struct TestRegistry : Registry {
  TestRegistry() {
    registerInterfaceTypes(*this);
    add<Tally>("Tally").operation("Add", &Tally::add).operation("Hide", &Tally::hide);
    add<Probe>("Probe");
  }
};

// A live scene with one canvas (reference 1920x1080) on a 1920x1080 screen, so
// canvas units are pixels with y flipped.
class InterfaceTest : public ::testing::Test {
 protected:
  inline static const Vec2 kScreen{1920, 1080};

  InterfaceTest() { scene.start(); }

  Object& makeCanvas(std::string name, std::int32_t sortOrder = 0) {
    Object& object = scene.createObject(std::move(name));
    object.addComponent<Canvas>().setSortOrder(sortOrder);
    return object;
  }

  // An element anchored at its parent's bottom-left corner, its own
  // bottom-left corner at `min` (canvas units).
  Object& makeElement(std::string name, Object& parent, Vec2 min, Vec2 size) {
    Object& object = scene.createObject(std::move(name), &parent);
    auto& element = object.addComponent<RectElement>();
    element.setAnchors(Vec2(0), Vec2(0));
    element.setPivot(Vec2(0));
    element.setPosition(min);
    element.setSize(size);
    return object;
  }

  Object& makeImage(std::string name, Object& parent, Vec2 min, Vec2 size) {
    Object& object = makeElement(std::move(name), parent, min, size);
    object.addComponent<Image>();
    return object;
  }

  Button& makeButton(std::string name, Object& parent, Vec2 min, Vec2 size) {
    return makeImage(std::move(name), parent, min, size).addComponent<Button>();
  }

  Probe& makeProbe(std::string name, Object& parent, Vec2 min, Vec2 size) {
    auto& probe = makeImage(name, parent, min, size).addComponent<Probe>();
    probe.name = std::move(name);
    probe.heard = &heard;
    return probe;
  }

  SceneEvent addTo(Tally& tally, std::int32_t amount) {
    SceneEvent event;
    event.target = &tally.object();
    event.type = registry.find<Tally>();
    event.operation = "Add";
    event.argument.kind = Argument::Kind::integer;
    event.argument.integer = amount;
    return event;
  }

  static Vec2 toScreen(Vec2 canvasPoint) { return CanvasSpace(kScreen).toScreen(canvasPoint); }

  // One touch at a canvas point.
  void touch(int finger, Touch::Phase phase, Vec2 canvasPoint) {
    const Touch t{finger, phase, toScreen(canvasPoint)};
    input.dispatch(scene, std::span(&t, 1), kScreen);
  }
  void tap(int finger, Vec2 canvasPoint) {
    touch(finger, Touch::Phase::began, canvasPoint);
    touch(finger, Touch::Phase::ended, canvasPoint);
  }

  std::vector<std::string> heardNames() const {
    std::vector<std::string> names;
    for (const Heard& h : heard) names.push_back(h.what);
    return names;
  }

  TestRegistry registry;
  Time time;
  Log log;
  Scene scene{Scene::Context{&registry, &time, &log}};
  Object& canvas = makeCanvas("Canvas");
  InterfaceInput input;
  std::vector<Heard> heard;
};

}  // namespace uitest
