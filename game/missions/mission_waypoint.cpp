/*
 * Places the marker and writes the distance in each late frame. The target is projected and
 * clamped in screen pixels, y up, then divided by the canvas scale, because the marker is placed
 * in canvas units. The distance and the behind test are measured from this component's object,
 * while the projection uses the main camera.
 */
#include "game/missions/mission_waypoint.h"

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

namespace {

// Stays defined when low exceeds high, as with a marker larger than the screen, where std::clamp
// would not be: with low 60 and high 40, 50 gives 60 and 70 gives 40.
float clampLowFirst(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

}  // namespace

void MissionWaypoint::onFirstFrame() {
  if (marker() && target && meter) return;
  if (auto* log = scene().context().log)
    log->error("{}: MissionWaypoint needs img (an Image with a RectElement), target and meter",
               object().path());
}

void MissionWaypoint::onLateFrame() {
  engine::RectElement* element = marker();
  const engine::Camera* camera = engine::mainCamera(scene());
  // The references are tested each frame, so a missing one leaves the marker and text as they
  // were.
  if (!element || !target || !meter || !camera) return;
  const engine::Vec2 screen = app().screenSize();
  const engine::CanvasSpace space = engine::canvasSpaceOf(element->object(), screen);
  const engine::Vec2 size = element->rect(screen).size * space.scale();
  const engine::Vec2 drawn(std::round(size.x), std::round(size.y));
  element->placePivotAt(pinnedPoint(*camera, screen, drawn) / space.scale(), screen);
  showDistance();
}

engine::RectElement* MissionWaypoint::marker() const {
  return img ? img->object().find<engine::RectElement>() : nullptr;
}

engine::Vec2 MissionWaypoint::pinnedPoint(const engine::Camera& camera, engine::Vec2 screen,
                                          engine::Vec2 drawnSize) const {
  const float width = static_cast<float>(static_cast<int>(screen.x));
  const float height = static_cast<float>(static_cast<int>(screen.y));
  // Half the marker is kept free at both edges: a 100 pixel marker on a 1920 pixel screen keeps
  // its centre between 50 and 1870.
  const float minX = drawnSize.x * 0.5f, maxX = width - minX;
  const float minY = drawnSize.y * 0.5f, maxY = height - minY;
  const engine::Vec2 projected = camera.projectToScreen(target->position(), engine::Vec2(width, height));
  float x = projected.x;
  const float y = height - projected.y;  // the camera's pixels grow downwards
  const engine::Vec3 toTarget = target->position() - object().position();
  // A negative dot product means the target is more than 90 degrees off this object's forward
  // direction.
  if (glm::dot(toTarget, object().forward()) < 0) {
    const int halfWidth = static_cast<int>(width) / 2;
    // On a 1920 pixel screen, a projection at 300 goes to the right edge and one at 1500 to the
    // left.
    x = projected.x < static_cast<float>(halfWidth) ? maxX : minX;
  }
  return {clampLowFirst(x, minX, maxX), clampLowFirst(y, minY, maxY)};
}

// Whole metres, truncated, formatted without allocating.
void MissionWaypoint::showDistance() {
  // Truncated first because formatting with no decimals would round: 12.7 shows as 12, not 13.
  const float metres = std::trunc(glm::distance(target->position(), object().position()));
  // The largest finite float takes 39 digits in fixed form, so 48 characters are enough.
  std::array<char, 48> digits;
  const auto written =
      std::to_chars(digits.data(), digits.data() + digits.size(), metres, std::chars_format::fixed, 0);
  const std::string_view text(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
  meter->setText(text);
}

}  // namespace game
