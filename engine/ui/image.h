#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/visual.h"

namespace engine {

// A rectangle filled with a colour or a texture, optionally only partly
// filled (progress bars, gauges), or a round shape inside its rectangle: a
// disc, a ring (the base of an on-screen stick: a band at the edge around a
// faint inside), or an arrowhead pointing along a heading.
class Image : public Visual {
 public:
  enum FillMethod : std::int32_t { none = 0, horizontal = 1, vertical = 2, radial = 3 };
  enum Shape : std::int32_t { box = 0, disc = 1, ring = 2, arrow = 3 };

  Image() : Visual(true) {}

  // Scenes may store any number; readers see it within 0..1.
  float fillAmount() const;
  void setFillAmount(float amount);
  std::int32_t fillMethod() const { return fillMethod_; }
  void setFillMethod(std::int32_t method) { fillMethod_ = method; }
  // A round shape is drawn whole, whatever its fill; other numbers draw the box.
  std::int32_t shape() const { return shape_; }
  void setShape(std::int32_t shape) { shape_ = shape; }
  // Where an arrow points, in degrees clockwise from up the screen (90: right).
  float heading() const { return heading_; }
  void setHeading(float degrees) { heading_ = degrees; }
  // Empty: a plain colour.
  const std::string& texture() const { return texture_; }
  void setTexture(std::string texture) { texture_ = std::move(texture); }
  // The picture's width over its height. Above 0, the texture covers the
  // box in that shape, cut evenly off the sides that overflow (a background
  // picture on any screen shape); 0 (or less) stretches it over the box.
  float coverAspect() const { return coverAspect_; }
  void setCoverAspect(float aspect) { coverAspect_ = aspect; }
  // A PNG held in memory (a picture that came over the network), drawn
  // instead of `texture` while set. The bytes are shared, never copied; a
  // renderer keeps its texture while some image still holds them.
  const std::shared_ptr<const std::string>& encodedPng() const { return encodedPng_; }
  void setEncodedPng(std::shared_ptr<const std::string> png) { encodedPng_ = std::move(png); }

 private:
  friend void registerInterfaceTypes(Registry&);

  float fillAmount_ = 1;
  std::int32_t fillMethod_ = none;
  std::int32_t shape_ = box;
  float heading_ = 0;
  float coverAspect_ = 0;
  std::string texture_;
  std::shared_ptr<const std::string> encodedPng_;
};

}  // namespace engine
