#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace kits {

// A top-down map centred on the object it follows.
class Minimap : public engine::Component {
 public:
  engine::Object* followed = nullptr;  // may be null: the map keeps its last centre

  void setTarget(engine::Object* object) { followed = object; }
  engine::Object* target() const { return followed; }
  // The world point at the map's centre (height ignored).
  engine::Vec3 viewCentre() const { return centre_; }

 protected:
  void onLateFrame() override;

 private:
  engine::Vec3 centre_{0};
};

}  // namespace kits
