/*
 * Each late frame projects the target through the main camera, lets placeMarker choose a pixel
 * position and heading, and writes the outcome to the marker, the arrow and the distance text. The
 * geometry is done in pixels, and the marker's centre is divided by the canvas scale only when it
 * is written back. No placement is carried over between frames, so a changed target or safe area
 * counts from the next late frame.
 */
#include "game/missions/mission_waypoint.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_types.h"
#include "engine/runtime/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_element.h"
#include "engine/ui/text.h"

namespace game {

void MissionWaypoint::onFirstFrame() {
  // Only reports the gap, once; onLateFrame tests the same references again and leaves the HUD
  // untouched while one is missing.
  if (marker() && target && meter) return;
  if (auto* log = scene().context().log)
    log->error("{}: MissionWaypoint needs img (an Image with a RectElement), target and meter",
               object().path());
}

void MissionWaypoint::onLateFrame() {
  engine::RectElement* element = marker();
  const engine::Camera* camera = engine::mainCamera(scene());
  if (!element || !target || !meter || !camera) return;
  const engine::Vec2 screen = app().screenSize();
  const engine::CanvasSpace space = engine::canvasSpaceOf(element->object(), screen);
  const engine::Vec2 size = element->rect(screen).size * space.scale();
  const engine::Vec2 drawn(std::round(size.x), std::round(size.y));
  const MarkerPlacement placed = placement(*camera, screen, drawn);
  // Back to canvas units: at a scale of 2, a centre at pixel 300 is written as 150.
  element->placePivotAt(placed.centre / space.scale(), screen);
  pointArrow(placed);
  showDistance();
}

engine::RectElement* MissionWaypoint::marker() const {
  return img ? img->object().find<engine::RectElement>() : nullptr;
}

const engine::RectElement* MissionWaypoint::shownSafeArea() const {
  for (const engine::RectElement* area : safeAreas)
    if (area && area->object().activeInScene()) return area;
  return nullptr;
}

MarkerPlacement MissionWaypoint::placement(const engine::Camera& camera, engine::Vec2 screen,
                                           engine::Vec2 drawnSize) const {
  const float width = static_cast<float>(static_cast<int>(screen.x));
  const float height = static_cast<float>(static_cast<int>(screen.y));
  engine::Vec2 bandMin(0), bandMax(width, height);
  if (const engine::RectElement* safeArea = shownSafeArea()) {
    const engine::CanvasSpace space = engine::canvasSpaceOf(safeArea->object(), screen);
    const engine::Rect band = safeArea->rect(screen);
    bandMin = band.min * space.scale();
    bandMax = band.max() * space.scale();
  }
  const engine::Vec2 pixel = camera.projectToScreen(target->position(), engine::Vec2(width, height));
  MarkerView view;
  view.projected = {pixel.x, height - pixel.y};  // the camera's pixels grow downwards
  // Measured from this object, while `mirrored` below is measured from the camera. With a camera
  // trailing the object, a target between the two is behind but not mirrored, so both tests are
  // needed.
  view.behind = glm::dot(target->position() - object().position(), object().forward()) < 0;
  const engine::Object& eye = camera.object();
  view.mirrored = glm::dot(target->position() - eye.position(), eye.forward()) < 0;
  view.screen = {width, height};
  return placeMarker(view, markerBounds(bandMin, bandMax, drawnSize));
}

void MissionWaypoint::pointArrow(const MarkerPlacement& placed) {
  if (!arrow) return;
  // Set before the early return, so the arrow is hidden again once the target comes into the band.
  arrow->object().setActive(placed.atEdge);
  if (!placed.atEdge) return;
  arrow->setHeading(placed.heading);
  if (auto* rect = arrow->object().find<engine::RectElement>()) {
    const float turn = glm::radians(placed.heading);
    // Sine gives x because headings run clockwise from up: 90 with an offset of 60 puts the arrow
    // at (60, 0).
    rect->setPosition(engine::Vec2(std::sin(turn), std::cos(turn)) * arrowOffset);
  }
}

// Whole metres, truncated, and the unit, formatted without allocating.
void MissionWaypoint::showDistance() {
  // Truncated first because formatting with no decimals rounds: 125.9 would otherwise read 126.
  const float metres = std::trunc(glm::distance(target->position(), object().position()));
  std::array<char, 64> digits;
  char* const end = digits.data() + digits.size();
  // The largest finite float has 39 digits before the point, so the number fits and at least 25
  // characters remain for the unit.
  const auto written = std::to_chars(digits.data(), end, metres, std::chars_format::fixed, 0);
  const std::size_t unitLength = std::min(unit.size(), static_cast<std::size_t>(end - written.ptr));
  unit.copy(written.ptr, unitLength);
  meter->setText(
      std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()) + unitLength));
}

}  // namespace game
