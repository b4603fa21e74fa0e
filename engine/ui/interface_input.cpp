#include "engine/ui/interface_input.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/keyboard.h"
#include "engine/ui/canvas.h"
#include "engine/ui/key_target.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/visual.h"

namespace engine {

namespace {

// Enabled visuals decide: the object catches touches if one of them does.
// Without any, a pointer target (a bare Button or Slider) catches them itself.
bool catchesTouches(const Object& object) {
  bool drawn = false;
  for (const auto& component : object.components()) {
    const auto* visual = dynamic_cast<const Visual*>(component.get());
    if (!visual || !component->isActive()) continue;
    if (visual->raycastTarget()) return true;
    drawn = true;
  }
  if (drawn) return false;
  for (const auto& component : object.components())
    if (component->isActive() && dynamic_cast<const PointerTarget*>(component.get())) return true;
  return false;
}

// The nearest enabled pointer target on `object` or its parents, up to its canvas.
Component* nearestTarget(Object& object) {
  for (Object* o = &object; o; o = o->parent()) {
    for (const auto& component : o->components())
      if (component->isActive() && dynamic_cast<PointerTarget*>(component.get())) return component.get();
    if (o->find<Canvas>()) break;
  }
  return nullptr;
}

// Destruction is deferred to the end of the frame; until then the object
// still counts as active, but it should take no more touches.
bool beingDestroyed(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    if (o->destroyPending()) return true;
  return false;
}

bool isOver(const Object& object, Vec2 canvasPoint, Vec2 screenSize) {
  if (!object.find<RectElement>() && !object.find<Canvas>()) return false;
  return layoutRectOf(object, screenSize).contains(canvasPoint);
}

}  // namespace

InterfaceInput::InterfaceInput() {
  captures_.reserve(10);
  canvases_.reserve(8);
  keyTargets_.reserve(32);
}

bool InterfaceInput::reachable(const Capture& capture) {
  return !capture.lifetime.expired() && capture.component->isActive() &&
         !beingDestroyed(capture.component->object());
}

InterfaceInput::Capture* InterfaceInput::find(int finger) {
  for (Capture& capture : captures_)
    if (capture.finger == finger) return &capture;
  return nullptr;
}

PointerTarget* InterfaceInput::targetOf(int finger) const {
  for (const Capture& capture : captures_)
    if (capture.finger == finger && reachable(capture)) return capture.target;
  return nullptr;
}

void InterfaceInput::dispatch(Scene& scene, std::span<const Touch> touches, Vec2 screenSize) {
  // Objects are destroyed only between frames, so a capture checked here is
  // safe to use for the rest of this call; targets are still re-checked before
  // each call, as an earlier event may have hidden or destroyed them.
  std::erase_if(captures_, [&](const Capture& c) { return c.scene != &scene || !reachable(c); });
  for (const Touch& touch : touches) {
    switch (touch.phase) {
      case Touch::Phase::began:
        press(scene, touch, screenSize);
        break;
      case Touch::Phase::moved:
        move(touch, screenSize);
        break;
      case Touch::Phase::ended:
        lift(touch, screenSize, true);
        break;
      case Touch::Phase::cancelled:
        lift(touch, screenSize, false);
        break;
    }
  }
}

void InterfaceInput::dispatchKeys(Scene& scene, const Keyboard& keyboard) {
  // With no key down now or in the last dispatch, no target has anything to
  // press or release: the walk over the scene is skipped.
  const bool idle = keyboard.idle();
  if (idle && keyboardWasIdle_) return;
  keyboardWasIdle_ = idle;
  keyTargets_.clear();
  for (Object* root : scene.roots()) collectKeyTargets(*root);
  // Objects are destroyed only between frames, so every entry stays valid for
  // this call; each is re-checked, as an earlier target's events may have
  // hidden it.
  for (const KeyEntry& entry : keyTargets_)
    if (entry.component->isActive() && !beingDestroyed(entry.component->object()))
      entry.target->onKeys(keyboard);
  keyTargets_.clear();
}

void InterfaceInput::collectKeyTargets(Object& object) {
  if (!object.activeInScene() || object.destroyPending()) return;
  for (const auto& component : object.components())
    if (auto* target = dynamic_cast<KeyTarget*>(component.get()); target && component->isActive())
      keyTargets_.push_back({component.get(), target});
  for (Object* child : object.children()) collectKeyTargets(*child);
}

void InterfaceInput::press(Scene& scene, const Touch& touch, Vec2 screenSize) {
  // A finger that begins again without having ended: its old press is cancelled.
  if (find(touch.finger)) lift(touch, screenSize, false);
  Object* hit = hitTest(scene, touch.screenPosition, screenSize);
  if (!hit) return;
  Component* component = nearestTarget(*hit);
  if (!component) return;
  auto* target = dynamic_cast<PointerTarget*>(component);
  const Vec2 canvasPosition = canvasSpaceOf(component->object(), screenSize).toCanvas(touch.screenPosition);
  captures_.push_back({touch.finger, component, target, target->lifetime(), &scene, canvasPosition});
  target->onPointerDown({touch.finger, touch.screenPosition, canvasPosition, Vec2(0), true, screenSize});
}

void InterfaceInput::move(const Touch& touch, Vec2 screenSize) {
  Capture* capture = find(touch.finger);
  if (!capture) return;
  if (!reachable(*capture)) {
    std::erase_if(captures_, [&](const Capture& c) { return c.finger == touch.finger; });
    return;
  }
  const Object& object = capture->component->object();
  const Vec2 canvasPosition = canvasSpaceOf(object, screenSize).toCanvas(touch.screenPosition);
  const PointerEvent event{touch.finger,
                           touch.screenPosition,
                           canvasPosition,
                           canvasPosition - capture->lastCanvasPosition,
                           isOver(object, canvasPosition, screenSize),
                           screenSize};
  capture->lastCanvasPosition = canvasPosition;
  PointerTarget* target = capture->target;  // `capture` is not used past a handler
  target->onPointerMove(event);
}

void InterfaceInput::lift(const Touch& touch, Vec2 screenSize, bool mayClick) {
  Capture* found = find(touch.finger);
  if (!found) return;
  const Capture capture = *found;
  std::erase_if(captures_, [&](const Capture& c) { return c.finger == touch.finger; });
  if (!reachable(capture)) return;
  const Object& object = capture.component->object();
  const Vec2 canvasPosition = canvasSpaceOf(object, screenSize).toCanvas(touch.screenPosition);
  const PointerEvent event{touch.finger,
                           touch.screenPosition,
                           canvasPosition,
                           canvasPosition - capture.lastCanvasPosition,
                           mayClick && isOver(object, canvasPosition, screenSize),
                           screenSize};
  capture.target->onPointerUp(event);
  // The release may have hidden or destroyed the target (destruction is
  // deferred, so the component is still there to ask).
  if (event.over && reachable(capture)) capture.target->onPointerClick(event);
}

void InterfaceInput::collectCanvases(Object& object) const {
  if (!object.activeInScene() || object.destroyPending()) return;
  if (const Canvas* canvas = object.find<Canvas>(); canvas && canvas->isActive())
    canvases_.push_back({canvas, canvas->sortOrder(), canvases_.size()});
  for (Object* child : object.children()) collectCanvases(*child);
}

// Walks a canvas's tree from the top down: later children before earlier
// ones, children before their parent.
Object* InterfaceInput::hitWithin(Object& object, const ElementFrame& parent, Vec2 canvasPoint,
                                  bool isCanvas) const {
  const RectElement* element = isCanvas ? nullptr : object.find<RectElement>();
  const ElementFrame frame = element ? element->frameWithin(parent) : parent;
  const auto& children = object.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Object& child = **it;
    // A nested canvas is tested as a canvas of its own.
    if (!child.activeInScene() || child.destroyPending() || child.find<Canvas>()) continue;
    if (Object* hit = hitWithin(child, frame, canvasPoint, false)) return hit;
  }
  if ((isCanvas || element) && frame.rect().contains(canvasPoint) && catchesTouches(object)) return &object;
  return nullptr;
}

Object* InterfaceInput::hitTest(const Scene& scene, Vec2 screenPoint, Vec2 screenSize) const {
  canvases_.clear();
  for (Object* root : scene.roots()) collectCanvases(*root);
  std::sort(canvases_.begin(), canvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    return a.sceneOrder > b.sceneOrder;
  });
  Object* hit = nullptr;
  for (const CanvasEntry& entry : canvases_) {
    const CanvasSpace space = entry.canvas->space(screenSize);
    hit = hitWithin(entry.canvas->object(), ElementFrame{space.rect()}, space.toCanvas(screenPoint), true);
    if (hit) break;
  }
  canvases_.clear();
  return hit;
}

Vec2 InterfaceInput::screenCentreOf(const Object& object, Vec2 screenSize) {
  return canvasSpaceOf(object, screenSize).toScreen(layoutRectOf(object, screenSize).centre());
}

}  // namespace engine
