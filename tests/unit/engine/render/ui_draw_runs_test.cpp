#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ui_draw_list.h"

namespace engine {
namespace {

// A triangle of one mode, its three corners alike.
void triangle(UiDrawList& list, UiVertex::Mode mode) {
  for (int corner = 0; corner < 3; ++corner)
    list.vertices.push_back({Vec2(0), Vec2(0), Color{}, static_cast<float>(mode)});
}

struct Expected {
  std::size_t first, count;
  UiVertex::Mode mode;
  std::size_t batch;
};

// Runs keep the draw order and change where the program must (another mode)
// or the texture must (an image in another batch); plain and glyph
// triangles run on across batches, which only images sample; image corners
// before any batch have nothing to sample and run as plain colour.
TEST(UiDrawRuns, SplitWhereTheModeOrTheImageChanges) {
  const std::string ring = "textures/ring.png", disc = "textures/disc.png";
  UiDrawList list;
  triangle(list, UiVertex::plain);
  triangle(list, UiVertex::image);  // no batch yet
  triangle(list, UiVertex::plain);
  list.useTexture(ring);
  triangle(list, UiVertex::image);
  triangle(list, UiVertex::image);
  triangle(list, UiVertex::fontCoverage);
  triangle(list, UiVertex::fontCoverage);
  list.useTexture(disc);
  triangle(list, UiVertex::fontCoverage);
  triangle(list, UiVertex::image);
  triangle(list, UiVertex::plain);
  list.useTexture(ring);
  triangle(list, UiVertex::plain);
  triangle(list, UiVertex::image);

  std::vector<UiRun> runs{{99, 99, UiVertex::image, 99}};  // cleared first
  list.collectRuns(runs);
  const std::vector<Expected> expected{{0, 9, UiVertex::plain, 0},         {9, 6, UiVertex::image, 0},
                                       {15, 9, UiVertex::fontCoverage, 0}, {24, 3, UiVertex::image, 1},
                                       {27, 6, UiVertex::plain, 1},        {33, 3, UiVertex::image, 2}};
  ASSERT_EQ(runs.size(), expected.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].first, expected[i].first);
    EXPECT_EQ(runs[i].count, expected[i].count);
    EXPECT_EQ(runs[i].mode, expected[i].mode);
    if (runs[i].mode == UiVertex::image) {
      EXPECT_EQ(runs[i].batch, expected[i].batch);
    }
  }
  list.clear();
  list.collectRuns(runs);
  EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace engine
