#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// What a run of interface vertices samples: a content path, a PNG held in
// memory, or a top-down view whose picture the renderer holds (none: the
// textured corners show their colour alone). The pointers are the image's
// own and live through the frame.
struct UiTextureSource {
  const std::string* file = nullptr;
  const std::shared_ptr<const std::string>* png = nullptr;
  const TopDownView* view = nullptr;

  bool sameAs(const UiTextureSource& other) const {
    if (view || other.view) return view == other.view;
    if (png || other.png) return png && other.png && png->get() == other.png->get();
    return file && other.file && *file == *other.file;
  }
};

// A run of vertices drawn with one image texture bound.
struct UiBatch {
  UiTextureSource source;
  std::size_t first = 0;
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
  void useTexture(const std::string& texture) { use({.file = &texture}); }
  // Vertices from here on sample the PNG in memory (kept alive by the caller).
  void useEncodedPng(const std::shared_ptr<const std::string>& png) { use({.png = &png}); }
  // Vertices from here on sample the picture of `view`.
  void useView(const TopDownView& view) { use({.view = &view}); }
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
  void use(const UiTextureSource& source) {
    if (!batches.empty() && batches.back().source.sameAs(source)) return;
    if (!batches.empty() && batches.back().first == vertices.size())
      batches.back() = {source, vertices.size()};
    else
      batches.push_back({source, vertices.size()});
  }
};

}  // namespace engine
