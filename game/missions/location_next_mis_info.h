#pragma once

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace game {

class PassInfo;

// The trigger volume of a site. Every time the trailer drives in it shows
// hint 1 and hides `ok`; when the trailer leaves, `ok` is shown again.
class LocationNextMisInfo : public engine::Component {
 public:
  PassInfo* passInfo = nullptr;
  engine::Object* ok = nullptr;  // a site object hidden while the trailer is inside

 protected:
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;
};

}  // namespace game
