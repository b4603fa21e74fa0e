#pragma once

#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Font;
class Scene;

// Appends the interface of a scene to `out` as screen-pixel triangles, back
// to front, for a screen of `screenSize` pixels; `out` is not cleared, so
// clear it once a frame before building.
//
// Canvases are drawn in ascending sortOrder, equal ones in scene order; a
// canvas's objects in depth-first scene order, each parent before its
// children, the same order InterfaceInput::hitTest looks through from the
// other end, so what is on top is what takes the touch. A nested canvas is
// drawn as a canvas of its own. Only objects active in the scene with a
// RectElement (or the Canvas itself) draw; on each, its enabled components
// draw in the order they were added:
// - an Image or Panel: a quad of its rect in its colour, only partly for a
//   fill amount below 1 (horizontal: from the left, vertical: from the
//   bottom, radial: a pie swept clockwise from the top). An image with a
//   texture samples it across the rect (its colour tints it) and starts a
//   new batch when the texture changes. While a Button on the same object is
//   held down, the colour is darkened.
// - a Slider: a track across the middle of its rect, filled up to its value,
//   and a knob at the value.
// - a Text: its glyphs, when a font is given (skipped otherwise).
// Colours with no alpha and empty rects draw nothing. Other components
// (a virtual joystick) are left to whoever draws them.
//
// Every triangle runs clockwise on screen (y down). Once `out` and the
// its canvas list have grown, building costs no allocation.
void buildInterface(const Scene& scene, Vec2 screenSize, const Font* font, UiDrawList& out);

// How much a held-down button darkens its image (each of r, g, b is scaled).
inline constexpr float kPressedShade = 0.7f;

// The look of a slider: the track's height as a share of the slider's, and
// its colours. The knob is a square as high as the slider.
inline constexpr float kSliderTrackShare = 0.25f;
inline constexpr Color kSliderTrackColor{0.22f, 0.22f, 0.22f, 0.85f};
inline constexpr Color kSliderFillColor{0.96f, 0.68f, 0.12f, 1.0f};
inline constexpr Color kSliderKnobColor{0.95f, 0.95f, 0.95f, 1.0f};

}  // namespace engine
