/*
 * Decides what ground a top-down picture covers, which part of it the image shows and when it is
 * out of date. pictureToDraw fixes an area larger than the view by kPictureMargin; pictureWindow
 * then finds the view's current area inside that picture, and redrawNeeded judges from the result
 * whether the picture still serves.
 */
#include "engine/render/top_down_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/ui/image.h"

namespace engine {

int TopDownView::pictureTexels() const { return std::clamp(pixels, 16, 1024); }

// The floor of 1 cm keeps the divisions by this width finite.
float TopDownView::shownMetres() const { return std::max(metresAcross, 0.01f); }

// Larger z gives smaller y: with 100 m across, a point 25 m along +x and +z from the centre lands
// at (0.75, 0.25).
Vec2 TopDownView::onImage(Vec3 world) const {
  const float across = shownMetres();
  return {0.5f + (world.x - centre.x) / across, 0.5f - (world.z - centre.z) / across};
}

DrawnPicture pictureToDraw(const TopDownView& view, double now) {
  DrawnPicture picture;
  picture.texels = view.pictureTexels();
  picture.metresAcross = view.shownMetres() * kPictureMargin;
  const float texel = picture.metresAcross / static_cast<float>(picture.texels);
  // Snapping to whole texels keeps still ground on the same texels from picture to picture. With
  // 0.5 m texels, 10.3 becomes 10.5.
  picture.centre = {std::round(view.centre.x / texel) * texel, 0, std::round(view.centre.z / texel) * texel};
  picture.drawnAt = now;
  return picture;
}

PictureWindow pictureWindow(const TopDownView& view, const DrawnPicture& drawn) {
  PictureWindow window;
  if (!(drawn.metresAcross > 0)) return window;
  const float shown = view.shownMetres();
  const float step = shown / drawn.metresAcross;
  // For 100 m shown from the middle of a 125 m picture this is (0.1, 0.9) with span (0.8, -0.8); y
  // runs downwards from larger z.
  window.topLeft = {0.5f + (view.centre.x - drawn.centre.x - shown * 0.5f) / drawn.metresAcross,
                    0.5f + (view.centre.z - drawn.centre.z + shown * 0.5f) / drawn.metresAcross};
  window.span = {step, -step};
  constexpr float slack = 1e-4f;
  window.inside = window.topLeft.x >= -slack && window.topLeft.x + step <= 1 + slack &&
                  window.topLeft.y - step >= -slack && window.topLeft.y <= 1 + slack;
  return window;
}

Redraw redrawNeeded(const TopDownView& view, const DrawnPicture* drawn, double now) {
  if (!drawn || drawn->texels != view.pictureTexels()) return Redraw::now;
  const float wanted = view.shownMetres() * kPictureMargin;
  if (std::abs(drawn->metresAcross - wanted) > wanted * 1e-4f) return Redraw::now;
  const PictureWindow window = pictureWindow(view, *drawn);
  if (!window.inside) return Redraw::now;
  // How far the shown part has moved from the picture's middle, as a share
  // of the margin on each side.
  const float margin = (1 - window.span.x) * 0.5f;
  const float moved =
      std::max(std::abs(window.topLeft.x - margin), std::abs(window.topLeft.y - (1 - margin)));
  // In that example the margin is 0.1, so a shift of 0.05, or 6.25 m, asks for a redraw before the
  // edge shows. Without the test for a positive margin, a zero margin would ask every time.
  if (margin > 0 && moved >= margin * 0.5f) return Redraw::soon;
  // A little slack, so that an interval of whole frames is not missed by rounding.
  if (now - drawn->drawnAt >= static_cast<double>(view.redrawInterval) - 1e-6) return Redraw::soon;
  return Redraw::none;
}

void registerTopDownViewType(Registry& registry) {
  registry.add<TopDownView>("TopDownView")
      .field("image", &TopDownView::image)
      .field("centre", &TopDownView::centre)
      .field("metresAcross", &TopDownView::metresAcross)
      .field("pixels", &TopDownView::pixels)
      .field("redrawInterval", &TopDownView::redrawInterval)
      .field("background", &TopDownView::background)
      .field("daylight", &TopDownView::daylight)
      .field("border", &TopDownView::border)
      .field("borderColor", &TopDownView::borderColor);
}

}  // namespace engine
