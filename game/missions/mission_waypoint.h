#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/missions/marker_placement.h"

namespace engine {
class Camera;
class CanvasSpace;
class Image;
class Object;
class RectElement;
class Text;
}  // namespace engine

namespace game {

// Keeps an on-screen marker over `target`, pinned inside the screen edges by
// the marker's drawn size, and shows the whole metres from this component's
// object to the target in `meter`. A target behind the object pins the
// marker to the side edge opposite to where its (mirrored) projection lands.
//
// The marker `img` is expected to be a direct child of the Canvas with
// anchors (0,0)-(0,0) and pivot (0.5,0.5): its RectElement's position is then
// the marker's centre in canvas units, which is what this component sets
// (other anchors and pivots are accounted for, the pivot being the point
// placed over the target). Its drawn size is the RectElement's size in canvas
// units times the canvas scale, rounded to whole pixels.
//
// It works in the late per-frame step, after the frame's fixed steps and
// per-frame callbacks have moved the bodies and the camera. A camera placed
// in its own late step (the chase camera) is placed first only when it comes
// earlier in the scene's component order: the scene lists the camera rig
// before the object carrying this component.
//
// Optional, for a HUD with controls at the edges: `safeAreas`, elements
// whose rect replaces the screen as the band the marker stays inside (the
// first one active in the scene counts, so each control panel can carry its
// own; with none active, the screen);
// `arrow`, an arrow image (a child of the marker, anchored at its centre)
// shown only while the marker stands at the band's edge for a target off
// screen or behind, turned towards it and set `arrowOffset` canvas units out
// from the marker's centre that way; and `unit`, written after the number
// ("125 m" with " m").
class MissionWaypoint : public engine::Component {
 public:
  engine::Image* img = nullptr;
  engine::Object* target = nullptr;
  engine::Text* meter = nullptr;
  std::vector<engine::RectElement*> safeAreas;
  engine::Image* arrow = nullptr;
  float arrowOffset = 60;
  std::string unit;

 protected:
  void onFirstFrame() override;
  void onLateFrame() override;

 private:
  engine::RectElement* marker() const;
  const engine::RectElement* shownSafeArea() const;
  // The marker's place in pixels, origin bottom-left, y up.
  MarkerPlacement placement(const engine::Camera& camera, engine::Vec2 screen, engine::Vec2 drawnSize) const;
  void pointArrow(const MarkerPlacement& placed);
  void showDistance();
};

}  // namespace game
