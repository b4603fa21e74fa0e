#pragma once

#include "engine/core/component.h"
#include "engine/physics/tagged_overlaps.h"

namespace engine {
class Object;
}

namespace game {

class MudScaleController;

// The bucket's volume: coming to a pile tagged "dirt" digs one step from it
// and fills the bucket; coming to a pile tagged "landdrop" unloads one step
// onto it and empties the bucket. Whether the pile gave or took anything,
// the bucket ends full at a dirt pile and empty at a drop pile, and leaving
// either keeps it so. A body with the tag but no MudScaleController is not a
// pile and is ignored. Each pile counts once however many colliders it has.
class BucketControl : public engine::Component {
 public:
  engine::Object* effect = nullptr;               // the mud in the bucket, shown while full
  MudScaleController* mudScaleControl = nullptr;  // the pile being touched
  engine::Object* mechanicalPart = nullptr;       // the arm part's pivot; not read here
  bool isEmtyValue = false;

 protected:
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;
  void onDisabled() override;

 private:
  void track(engine::Collider& other, engine::TaggedOverlaps::Change dirt,
             engine::TaggedOverlaps::Change drop);
  void digFrom(MudScaleController& pile);
  void unloadOnto(MudScaleController& pile);
  void leftPile(const MudScaleController& pile, bool full);
  void setFull(bool full);

  engine::TaggedOverlaps dirtPiles_;
  engine::TaggedOverlaps dropPiles_;
};

}  // namespace game
