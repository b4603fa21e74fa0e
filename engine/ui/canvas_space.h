#pragma once

#include "engine/core/math.h"

namespace engine {

// An axis-aligned rectangle in canvas units (origin bottom-left, y up).
struct Rect {
  Vec2 min{0};
  Vec2 size{0};

  Vec2 max() const { return min + size; }
  Vec2 centre() const { return min + size * 0.5f; }
  // Edges count as inside; a rectangle without area (a zero or negative
  // extent) holds nothing.
  bool contains(Vec2 point) const;
  bool operator==(const Rect&) const = default;
};

// The reference resolution a canvas is laid out for unless it says otherwise.
inline const Vec2 kDefaultReferenceResolution{1920, 1080};

// How a canvas scales with the screen. `matchHeight`: the scale matches the
// screen's height, so controls keep their size relative to the height on any
// aspect ratio and the canvas is screenWidth / scale units wide. `fitReference`:
// the same, except on a screen narrower than the reference's aspect (a 4:3
// tablet), where the width sets the scale so the whole reference width still
// fits and the canvas grows taller instead.
enum class CanvasScaling : int { matchHeight = 0, fitReference = 1 };

// Maps between screen space (pixels, origin top-left, y down, as windows
// report touches) and canvas space (units of the reference resolution, origin
// bottom-left, y up), scaled as `scaling` says.
class CanvasSpace {
 public:
  explicit CanvasSpace(Vec2 screenSize, Vec2 referenceResolution = kDefaultReferenceResolution,
                       CanvasScaling scaling = CanvasScaling::matchHeight)
      : screenSize_(screenSize), referenceResolution_(referenceResolution), scaling_(scaling) {}

  // Screen pixels per canvas unit; 1 while either height is not positive
  // (a minimised window), so nothing divides by zero.
  float scale() const;
  // The whole screen in canvas units.
  Vec2 size() const { return screenSize_ / scale(); }
  Rect rect() const { return {Vec2(0), size()}; }

  Vec2 toCanvas(Vec2 screenPoint) const;
  Vec2 toScreen(Vec2 canvasPoint) const;

  Vec2 screenSize() const { return screenSize_; }
  Vec2 referenceResolution() const { return referenceResolution_; }

 private:
  Vec2 screenSize_;
  Vec2 referenceResolution_;
  CanvasScaling scaling_;
};

}  // namespace engine
