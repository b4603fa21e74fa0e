#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Canvas;
class TopDownView;

// One corner of an interface triangle, in screen pixels (origin top-left,
// y down), with its colour. `textured` says what `uv` samples: nothing
// (plain colour), the font atlas's coverage (one byte a texel, multiplied
// into the alpha) or the batch's image texture (multiplied into the colour).
struct UiVertex {
  enum Mode : int { plain = 0, fontCoverage = 1, image = 2 };
  Vec2 position{0};
  Vec2 uv{0};
  Color color{};
  float textured = plain;
};

// A run of vertices drawn with one image texture bound: `texture` is a
// content path, or `view` a top-down view whose picture the renderer holds
// (neither: its textured corners show their colour alone).
struct UiBatch {
  const std::string* texture = nullptr;
  const TopDownView* view = nullptr;
  std::size_t first = 0;

  bool samples(const std::string* file, const TopDownView* picture) const {
    if (view || picture) return view == picture;
    return texture && file && *texture == *file;
  }
};

// Whole triangles in draw order that one program draws with one texture:
// all of one mode, and for images all within one batch (`batch` indexes
// UiDrawList::batches; it is only meaningful for images).
struct UiRun {
  std::size_t first = 0;
  std::size_t count = 0;
  UiVertex::Mode mode = UiVertex::plain;
  std::size_t batch = 0;
};

// The drawing order of a canvas: by sort order, then by place in the scene.
struct UiCanvasOrder {
  const Canvas* canvas = nullptr;
  std::int32_t sortOrder = 0;
  std::size_t sceneOrder = 0;
};

// What the interface looks like this frame: triangles in draw order, back
// to front, in batches that each start where the image texture changes.
// Cleared and refilled every frame; its storage is kept, so a steady
// interface costs no allocation.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;
  std::vector<UiCanvasOrder> canvases;  // building's own scratch space

  void clear() {
    vertices.clear();
    batches.clear();
  }
  // Vertices from here on sample `texture` (kept alive by the caller).
  void useTexture(const std::string& texture) { use(&texture, nullptr); }
  // Vertices from here on sample the picture of `view`.
  void useView(const TopDownView& view) { use(nullptr, &view); }
  // Vertices of batch i: [first, end).
  std::size_t batchEnd(std::size_t i) const {
    return i + 1 < batches.size() ? batches[i + 1].first : vertices.size();
  }
  // The list as runs to draw in order (`runs` is cleared first); a
  // triangle's mode is its first corner's. Corners before the first batch
  // that sample an image have none to sample and run as plain colour.
  void collectRuns(std::vector<UiRun>& runs) const {
    runs.clear();
    std::size_t batch = 0;
    const std::size_t firstBatched = batches.empty() ? vertices.size() : batches.front().first;
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
      while (batch + 1 < batches.size() && batches[batch + 1].first <= i) ++batch;
      auto mode = static_cast<UiVertex::Mode>(static_cast<int>(vertices[i].textured));
      if (mode == UiVertex::image && i < firstBatched) mode = UiVertex::plain;
      if (!runs.empty()) {
        UiRun& last = runs.back();
        if (last.mode == mode && (mode != UiVertex::image || last.batch == batch)) {
          last.count += 3;
          continue;
        }
      }
      runs.push_back({i, 3, mode, batch});
    }
  }

 private:
  void use(const std::string* texture, const TopDownView* view) {
    if (!batches.empty() && batches.back().samples(texture, view)) return;
    if (!batches.empty() && batches.back().first == vertices.size())
      batches.back() = {texture, view, vertices.size()};
    else
      batches.push_back({texture, view, vertices.size()});
  }
};

}  // namespace engine
