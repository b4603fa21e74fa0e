#pragma once

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {
class Object;
}

namespace game {

// Lets the player on foot pick up the item in front of their view, carry it
// and drop it. Each frame a ray from the view finds a pickable object within
// reach: it glows and the pick-up button shows. A picked item rides on the
// carry anchor where it was, with its physics suspended, until dropped.
class PlayerPickup : public engine::Component, public engine::SceneObserver {
 public:
  std::int32_t pickableLayerMask = -1;  // physics layers the ray can hit
  engine::Object* playerCameraTransform = nullptr;
  engine::Object* pickUpUI = nullptr;
  engine::Object* dropUI = nullptr;
  float hitRange = 3;
  engine::Object* pickUpParent = nullptr;
  engine::Object* inHandItem = nullptr;
  engine::RaycastHit hit;
  engine::AudioSourceRef pickUpSource;

  void PickUp();
  void Drop();
  void AddHealth(std::int32_t healthBoost);

 protected:
  void onCreated() override;
  void onFrame() override;
  void onDestroyed() override;
  // What leaves the scene is let go of: the hit collider, the carried item.
  void componentRemoved(engine::Component& component) override;
  void objectRemoved(engine::Object& object) override;

 private:
  void unmarkTarget();
  bool castViewRay();
  void markTarget();
  engine::RigidBody* hitBody() const;
  void log(std::string_view line) const;
};

}  // namespace game
