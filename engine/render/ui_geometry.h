#pragma once

#include <span>

#include "engine/core/math.h"
#include "engine/render/top_down_view.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class Font;
class Scene;

// A top-down view whose picture an image shows, and what the renderer last
// drew for it (`drawn` false: nothing yet).
struct ShownView {
  const TopDownView* view = nullptr;
  bool drawn = false;
  DrawnPicture picture;
};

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
// - an Image that one of `views` shows in: the part of the view's drawn
//   picture the image shows now (see pictureWindow) across its rect in place
//   of its own texture, then the view's border (bands inside the rect's
//   edge) and its marks over it: a dot as a disc, an arrow pointing along
//   its heading (up the screen is north), each with a dark outline, kept
//   whole inside the border; a mark off the map is drawn
//   at the edge towards it when it keeps to the edge, else left out. Before
//   a picture is drawn the image shows its own look, with the marks.
//   A round image (Image::disc, Image::ring) is a disc or ring inside its
//   rect (an ellipse in a rect that is not square) drawn as triangles whose
//   edges fade out over kRoundEdge pixels, whatever its fill amount. An
//   arrow image (Image::arrow) is a notched arrowhead about the rect's
//   centre with a dark rim, the rim's tip reaching the rect's nearer edge,
//   pointing along its heading.
// - a Slider: a track across the middle of its rect, filled up to its value,
//   and a knob at the value.
// - a Text: its glyphs, when a font is given (skipped otherwise), over eight
//   copies in its outline colour shifted by its outline width when it has one.
// Colours with no alpha and empty rects draw nothing. Other components
// (a virtual joystick) are left to whoever draws them.
//
// Every triangle runs clockwise on screen (y down). Once `out` and the
// its canvas list have grown, building costs no allocation.
void buildInterface(const Scene& scene, Vec2 screenSize, const Font* font, UiDrawList& out,
                    std::span<const ShownView> views = {});

// Round images: the width of their fading edges and the length of a
// segment of their outline, in screen pixels (at most 64 segments, at least
// 12); a ring's band as a share of its radius, and how opaque its inside is
// against the band.
inline constexpr float kRoundEdge = 1.5f;
inline constexpr float kRoundSegmentLength = 8;
inline constexpr float kRingBand = 0.14f;
inline constexpr float kRingInside = 0.35f;

// How much a held-down button darkens its image (each of r, g, b is scaled).
inline constexpr float kPressedShade = 0.7f;
// A button that is not interactable, with everything drawn inside it, is
// dimmed: its colours go this far towards their grey and lose this much of
// their opacity, so it reads as there but not available.
inline constexpr float kInertGrey = 0.7f;
inline constexpr float kInertOpacity = 0.5f;

// The colour of an inert control: towards its own grey, half transparent.
Color inertColor(Color color);

// The look of a slider: the track's height as a share of the slider's, and
// its colours. The knob is a square as high as the slider.
inline constexpr float kSliderTrackShare = 0.25f;
inline constexpr Color kSliderTrackColor{0.22f, 0.22f, 0.22f, 0.85f};
inline constexpr Color kSliderFillColor{0.96f, 0.68f, 0.12f, 1.0f};
inline constexpr Color kSliderKnobColor{0.95f, 0.95f, 0.95f, 1.0f};

// The outline around marks over a picture: its colour, and its width as a
// share of the mark's size (at least kMarkOutlineMin screen pixels).
inline constexpr Color kMarkOutlineColor{0.05f, 0.05f, 0.05f, 0.9f};
inline constexpr float kMarkOutlineShare = 0.14f;
inline constexpr float kMarkOutlineMin = 1.5f;

}  // namespace engine
