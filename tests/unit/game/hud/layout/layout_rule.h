#pragma once

// The HUD layout rule, checked on one screen shape with one set of panels
// shown. What counts:
// - a control: a visible object with a Button, a Slider or a stick. It takes
//   up its own rect and everything drawn inside it (its label, a stick's
//   caption above it); what lies inside it is part of it, never an overlap.
// - a readout: a visible Text with words (the box its glyphs take, not its
//   rect) or a visible Image (a box, a bar, the minimap) outside any control.
//   A box and what lies inside it are not an overlap.
// - not counted: a Panel (a dialog's backdrop, which takes the touches meant
//   for what is beneath it), anything covering the whole screen (a
//   background, a camera drag surface), touch surfaces that are not
//   controls and draw nothing, and anything with no area or no colour.
// - a modal dialog (a Panel and everything in it) is checked among itself
//   and against what it leaves visible: what lies under one of its opaque
//   boxes, or anywhere under an opaque backdrop, is hidden by it.
// Every counted element lies inside the screen's safe area, no two overlap,
// and every Text's words fit its rect at its font size, measured with the
// interface font.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/ui/canvas_space.h"

namespace game::layout {

// A screen shape in pixels, with the insets (pixels) its safe area keeps
// free of notches, rounded corners and the screen's edge.
struct ScreenShape {
  std::string name;
  engine::Vec2 pixels{0};
  float insetLeft = 0, insetRight = 0, insetBottom = 0, insetTop = 0;
};

// Which objects are shown: each object's own active flag as the scene file
// sets it, unless `overrides` says otherwise for its path.
struct ShownPanels {
  std::unordered_map<std::string, bool> overrides;
  bool shows(const engine::Object& object) const;
};

struct CountedElement {
  const engine::Object* object = nullptr;
  std::string path;
  engine::Rect box;  // screen pixels, origin bottom-left, y up
  bool control = false;
  const engine::Object* modal = nullptr;  // the innermost Panel it lies in
};

// Where a modal hides what lies beneath it: its boxes, or the whole of an
// opaque backdrop.
struct ModalCover {
  const engine::Object* modal = nullptr;
  engine::Rect box;
};

struct LayoutCheck {
  std::vector<CountedElement> elements;  // in drawing order
  std::vector<ModalCover> covers;
  std::vector<std::string> faults;
  engine::Rect safeArea;  // screen pixels, as the boxes
};

// Lays out every canvas of `scene` on `shape` through the engine's own
// layout and checks the rule above.
LayoutCheck checkLayout(const engine::Scene& scene, const ShownPanels& shown, const ScreenShape& shape,
                        const engine::Font& font);

bool overlaps(const engine::Rect& a, const engine::Rect& b);

}  // namespace game::layout
