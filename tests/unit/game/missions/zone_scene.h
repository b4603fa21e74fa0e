#pragma once

// Zones on the service yard: trigger volumes with a CarCollissionDetech in
// a mode, a MoveToPosition sharing the HUD's fade and alert, the home point,
// a player with a body, a backhoe whose attachment mount (a solid child
// collider tagged "Extended") joins its body, and the dump truck.

#include <string>

#include "../hud/service_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/missions/car_collission_detech.h"
#include "game/missions/move_to_position.h"

namespace game::scenetest {

class ZoneTest : public ServiceTest {
 protected:
  ZoneTest() {
    engine::Object& zones = object("Zones");
    mover = &zones.addComponent<MoveToPosition>();
    mover->vcChanger = switcher;
    mover->notEnoughMoneyPnaleAlert = hud->notEnoughMoneyPnaleAlert;
    mover->CanvasFadeObjectPinpong = hud->CanvasFadeObjectPinpong;
    home = &object("HomePoint");
    home->setPosition(engine::Vec3(0, 1, 60));
    home->setEuler(engine::Vec3(0, 90, 0));
    hud->homeObj = home;
    // The player walks as a body, so volumes see it.
    shaped(player->addComponent<engine::Collider>(), [](engine::Collider& c) {
      c.shape = engine::Collider::capsule;
      c.radius = 0.4f;
      c.height = 1.8f;
    });
    player->addComponent<engine::RigidBody>().useGravity = false;
    backhoe = addMachine("Backhoe", engine::Vec3(-20, 1, 0), GameVehicleSwitcher::backhoe);
    engine::Object& mount = object("AttachmentMount", backhoe.root);
    mount.setTag("Extended");
    shaped(mount.addComponent<engine::Collider>(), [](engine::Collider& c) { c.size = engine::Vec3(0.5f); });
  }

  // The scene is live: a collider reads its shape when it is enabled.
  template <class Setup>
  static engine::Collider& shaped(engine::Collider& collider, Setup setup) {
    collider.setEnabled(false);
    setup(collider);
    collider.setEnabled(true);
    return collider;
  }

  CarCollissionDetech& zone(const std::string& name, DetechMode mode, engine::Vec3 at) {
    engine::Object& volume = object(name);
    volume.setPosition(at);
    shaped(volume.addComponent<engine::Collider>(), [](engine::Collider& c) {
      c.size = engine::Vec3(8, 4, 8);
      c.isTrigger = true;
    });
    auto& detector = volume.addComponent<CarCollissionDetech>();
    detector.detechMode = mode;
    detector.gamePlayManager = hud;
    detector.moveToPosition = mover;
    return detector;
  }
  void put(const Machine& machine, engine::Vec3 at) {
    machine.root->setPosition(at);
    frames(1);
  }

  MoveToPosition* mover = nullptr;
  engine::Object* home = nullptr;
  Machine backhoe;
};

}  // namespace game::scenetest
