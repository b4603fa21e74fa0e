#pragma once

// The HUD's yard with the service panel filled in (its question, the
// not-enough-money alert, the screen fade, the two clips) and a dump truck
// with a 60 litre tank that the player can drive.

#include <string>

#include "engine/audio/audio_clip.h"
#include "hud_scene.h"

namespace game::scenetest {

struct ServiceClips {
  engine::AudioClip fuelClip;
  engine::AudioClip repairClip;
};

class ServiceTest : protected ServiceClips, public HudTest {
 protected:
  static constexpr int twoSeconds = 100;  // frames of 0.02 s

  ServiceTest() {
    fuelClip.length = 2;
    repairClip.length = 2;
    hud->VehicleRepairPanel = &object("VehicleRepairPanel", hudObject, false);
    hud->vehicleRepairValueText = &text("Question", "question", hud->VehicleRepairPanel);
    hud->notEnoughMoneyPnaleAlert = &object("NotEnoughMoney", hudObject, false);
    hud->CanvasFadeObjectPinpong = &object("Fade", hudObject, false);
    hud->audioClipFuel = &fuelClip;
    hud->audioClipRepair = &repairClip;
    truck = addMachine("DumpTruck", engine::Vec3(10, 1, 0), GameVehicleSwitcher::dumpTruck);
  }

  // The first entry restores the truck's stored condition (none yet: an
  // empty tank); it is done, and the tank filled, before the test sets it.
  void SetUp() override {
    getInto(truck);
    switcher->ExitCar();
    truck.fuel->setAmount(60);
    frames(1);
  }

  // The player drives the truck into a station of `mode`: the detector's steps.
  void driveIntoStation(DetechMode mode) {
    if (switcher->activeCar != truck.controller) getInto(truck);
    hud->detechMode = mode;
    hud->OpenRepairVehiclePanel();
    hud->VehicleRepairPanel->setActive(true);
  }

  bool panelShown() const { return hud->VehicleRepairPanel->activeSelf(); }
  bool alertShown() const { return hud->notEnoughMoneyPnaleAlert->activeSelf(); }
  const std::string& question() const { return hud->vehicleRepairValueText->text(); }

  Machine truck;
};

}  // namespace game::scenetest
