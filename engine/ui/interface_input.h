#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/canvas_space.h"
#include "engine/ui/touch.h"

namespace engine {

class Canvas;
class Component;
class KeyTarget;
class Keyboard;
class Object;
class PointerTarget;
class Scene;
struct ElementFrame;

// Turns touches into pointer events for the interface of a scene; one per
// application.
//
// A finger that touches down goes to the topmost element under it, and from
// there to the nearest enabled PointerTarget on that element or its parents,
// up to its canvas. That target holds the finger (its moves and its release
// go there, wherever the finger is) until the finger lifts; lifting over the
// target's rect is a click. Each finger has its own target. A target whose
// object stops being active in the scene, or that is disabled or destroyed,
// loses its fingers and hears nothing more from them.
//
// Keys go to every enabled KeyTarget on an object active in the scene, once a
// frame after the touches.
class InterfaceInput {
 public:
  InterfaceInput();

  void dispatch(Scene& scene, std::span<const Touch> touches, Vec2 screenSize);
  // Hands the keyboard to the key targets, in scene order. Only targets
  // active when the call starts hear it, so a control shown by another's
  // key this frame does not take the same key press.
  void dispatchKeys(Scene& scene, const Keyboard& keyboard);

  // The topmost element under a screen point, nullptr when none. Elements are
  // objects active in the scene with a RectElement (or a Canvas) and an
  // enabled Image, Panel or Text that catches touches; a Button or Slider with
  // no enabled graphic is hit through its rect alone. Canvases with a higher
  // sortOrder lie on top (equal ones: the later in scene order); within a
  // canvas, later in depth-first scene order is on top, so children cover
  // their parents.
  Object* hitTest(const Scene& scene, Vec2 screenPoint, Vec2 screenSize) const;

  // The screen position of the centre of an object's rect, for scripts that
  // tap a control.
  static Vec2 screenCentreOf(const Object& object, Vec2 screenSize);

  // The target holding a finger, nullptr when none.
  PointerTarget* targetOf(int finger) const;
  // Forgets every finger without telling the targets (a scene change).
  void clear() { captures_.clear(); }

 private:
  struct Capture {
    int finger = 0;
    Component* component = nullptr;  // the target as a component, for its state
    PointerTarget* target = nullptr;
    std::weak_ptr<const void> lifetime;
    const Scene* scene = nullptr;
    Vec2 lastCanvasPosition{0};
  };
  struct CanvasEntry {
    const Canvas* canvas;
    std::int32_t sortOrder;
    std::size_t sceneOrder;
  };
  struct KeyEntry {
    Component* component;  // the target as a component, for its state
    KeyTarget* target;
  };

  static bool reachable(const Capture& capture);
  Capture* find(int finger);
  void press(Scene& scene, const Touch& touch, Vec2 screenSize);
  void move(const Touch& touch, Vec2 screenSize);
  void lift(const Touch& touch, Vec2 screenSize, bool mayClick);
  void collectCanvases(Object& object) const;
  void collectKeyTargets(Object& object);
  Object* hitWithin(Object& object, const ElementFrame& parent, Vec2 canvasPoint, bool isCanvas) const;

  std::vector<Capture> captures_;
  // Reused by hitTest so a touch costs no allocation once it has grown.
  mutable std::vector<CanvasEntry> canvases_;
  // Reused by dispatchKeys, so a frame's keys cost no allocation either.
  bool keyboardWasIdle_ = true;
  std::vector<KeyEntry> keyTargets_;
};

}  // namespace engine
