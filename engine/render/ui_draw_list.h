#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

// One corner of an interface triangle, in screen pixels (origin top-left,
// y down), with its colour. A textured corner samples the font atlas's
// coverage (one byte a texel) at `uv` and multiplies it into the colour; an
// untextured one is plain colour.
struct UiVertex {
  Vec2 position{0};
  Vec2 uv{0};
  Color color{};
  float textured = 0;  // 0 plain colour, 1 font coverage
};

// What the interface looks like this frame: triangles in draw order, back
// to front, drawn in one pass. Cleared and refilled every frame; its storage
// is kept, so a steady interface costs no allocation.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  void clear() { vertices.clear(); }
};

}  // namespace engine
