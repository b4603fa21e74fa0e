#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Image;
class Registry;

// A picture of the scene seen straight down through an orthographic view,
// north (+Z) up and east (+X) right, shown across an interface Image in
// place of the image's own texture, with marks drawn over it. The renderer
// draws the picture into a small texture of its own before the main view,
// only when it is due (see redrawNeeded), without shadows or fog; between
// redraws the image scrolls across the drawn picture, which is a little
// wider than what is shown, so the map moves smoothly with its centre. The
// marks are drawn every frame where their points are now. Headless runs
// keep this model and draw nothing.
class TopDownView : public Component {
 public:
  // Something drawn over the picture at a world point.
  struct Mark {
    enum Shape : std::int32_t { dot = 0, arrow = 1 };
    Vec3 position{0};
    Color color{1, 1, 1, 1};
    std::int32_t shape = dot;
    // An arrow's direction over the ground, degrees: 0 points along +Z (up
    // the picture), 90 along +X (right).
    float heading = 0;
    float size = 24;  // canvas units: a dot's diameter, an arrow's length
    // A point off the picture is drawn at the picture's edge, in its direction;
    // otherwise it is not drawn.
    bool keepAtEdge = false;
  };

  Image* image = nullptr;                  // where the picture shows; without one nothing is drawn
  Vec3 centre{0};                          // the world point at the image's centre (height ignored)
  float metresAcross = 100;                // ground shown across the image
  std::int32_t pixels = 192;               // texels a side of the drawn picture (16..1024)
  float redrawInterval = 0.5f;             // seconds of unscaled time between redraws; 0: every frame
  Color background{0.1f, 0.11f, 0.1f, 1};  // where the picture shows nothing
  // Lit as by a full sun straight overhead with no ambient light, whatever
  // the scene's lighting, so a map reads the same by night as by day;
  // otherwise lit by the scene's sun and ambient light.
  bool daylight = false;
  // A frame drawn inside the image's edge, over the picture: canvas units, colour.
  float border = 0;
  Color borderColor{0.05f, 0.06f, 0.05f, 1};
  std::vector<Mark> marks;  // drawn over the picture in this order

  // The drawn picture's texels a side: `pixels` kept within 16..1024.
  int pictureTexels() const;
  // Ground shown across the image, at least a centimetre.
  float shownMetres() const;
  // Where a world point falls on the image: (0, 0) its top-left corner,
  // (1, 1) its bottom-right; outside 0..1 when the point is off the map.
  Vec2 onImage(Vec3 world) const;
};

// How much wider than shown a picture is drawn: the room the image has to
// scroll across it before a redraw is needed.
inline constexpr float kPictureMargin = 1.25f;

// What a renderer last drew for a view: the ground it covers and when.
struct DrawnPicture {
  Vec3 centre{0};
  float metresAcross = 0;
  int texels = 0;
  double drawnAt = 0;  // unscaled seconds
};

// The picture a view asks for now: around its centre, snapped to whole
// texels so that still ground keeps its pixels from one redraw to the next.
DrawnPicture pictureToDraw(const TopDownView& view, double now);

// The part of a drawn picture the image shows now, in texture coordinates
// (v runs up the picture, towards north): the image's top-left corner and
// the step to its bottom-right corner; `inside` while that part lies within
// the picture.
struct PictureWindow {
  Vec2 topLeft{0};
  Vec2 span{0};
  bool inside = false;
};
PictureWindow pictureWindow(const TopDownView& view, const DrawnPicture& drawn);

// What a view's picture needs. `now`: it was never drawn, or drawn at
// another size or scale, or the image would show past its edge. `soon`:
// its redraw interval has passed, or the image has scrolled across half of
// the picture's margin; a renderer may spread such a redraw over a few
// frames while the image goes on showing the last picture.
enum class Redraw { none, soon, now };
Redraw redrawNeeded(const TopDownView& view, const DrawnPicture* drawn, double now);

// Registers TopDownView with its fields (the marks are set by code).
void registerTopDownViewType(Registry& registry);

}  // namespace engine
