#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class Object;
class Registry;
class TopDownView;
template <class R>
class RecordFields;
}  // namespace engine

namespace kits {

// A top-down map in a HUD image, centred on the object it follows: north
// (+Z) up, an arrow at the centre pointing where the followed object faces,
// and a dot for each marked object that is active in the scene. It drives a
// TopDownView on its own object (added when there is none): the renderer
// redraws its picture every `redrawInterval` into a small texture shown
// across `image`, while the map scrolls and the marks move every frame.
// Everything is worked out in the late frame, after whatever moves the
// target, and kept headless too: the centre, the heading and the marks as
// the view holds them.
class Minimap : public engine::Component {
 public:
  // A marked object and the colour of its dot.
  struct Mark {
    engine::Object* object = nullptr;
    engine::Color color{1, 1, 1, 1};
    // When off the map: shown at its edge in its direction (else hidden).
    bool keepAtEdge = true;

    static void describe(engine::RecordFields<Mark>& fields);
  };

  // The store key of the zoom the player chose, read when the map is
  // created and written by ZoomIn and ZoomOut.
  static constexpr const char* zoomKey = "MinimapCameraHeight";
  static constexpr float minZoom = 0.5f;
  static constexpr float maxZoom = 4;

  engine::Image* image = nullptr;  // the HUD image the map shows in
  std::vector<Mark> marks;
  float metresAcross = 120;     // ground across the map at zoom 1
  float zoom = 1;               // magnification: the map shows metresAcross / zoom
  float zoomStep = 1.5f;        // factor of one ZoomIn or ZoomOut
  std::int32_t pixels = 192;    // texels a side of the drawn picture
  float redrawInterval = 0.5f;  // seconds between redraws of the picture
  float markSize = 22;          // canvas units across a dot
  float arrowSize = 40;         // canvas units from the arrow's tip to its back
  engine::Color arrowColor{1, 1, 1, 1};
  float borderWidth = 6;  // canvas units of frame inside the image's edge
  engine::Color borderColor{0.06f, 0.07f, 0.06f, 1};

  void setTarget(engine::Object* followed);
  engine::Object* target() const { return followed_; }
  // The world point at the map's centre: the followed object's position with
  // y 0, as of the last late frame; kept while there is no target.
  engine::Vec3 viewCentre() const { return centre_; }
  // Degrees the followed object faces over the ground (0: north, +Z; 90:
  // east, +X), kept while it points straight up or down or is gone.
  float heading() const { return heading_; }
  // `zoom` within minZoom..maxZoom; the ground the map shows across.
  float clampedZoom() const;
  float shownMetres() const;
  // The view the map drives; null before the map is created.
  const engine::TopDownView* view() const { return view_; }

  // Magnify / widen by zoomStep, within the limits, and store the zoom.
  void ZoomIn();
  void ZoomOut();

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onLateFrame() override;

 private:
  friend void registerMinimapTypes(engine::Registry&);

  void setZoom(float value);
  void follow();
  void updateView();

  engine::Object* followed_ = nullptr;
  engine::TopDownView* view_ = nullptr;
  engine::Vec3 centre_{0};
  float heading_ = 0;
};

}  // namespace kits
