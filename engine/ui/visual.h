#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/interface_types.h"

namespace engine {

// Something an interface object draws (an Image, a Panel, a Text): its colour,
// and whether it catches touches for its object.
class Visual : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool catches) { raycastTarget_ = catches; }

 protected:
  explicit Visual(bool raycastTarget) : raycastTarget_(raycastTarget) {}

 private:
  friend void registerInterfaceTypes(Registry&);

  Color color_;
  bool raycastTarget_;
};

}  // namespace engine
