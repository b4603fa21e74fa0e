#pragma once

// A gameplay yard built in code: the character, vehicles that can be entered,
// the vehicle manager object (switcher, preference wrapper, save, touch
// controls), the chase camera and the HUD panels the switcher swaps. The
// scene runs inside a started application (for its preference store) and
// is driven one 0.02 s frame at a time; restart() quits the run and starts a
// new one over the same data folder, as a player closing and reopening the
// game does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/machinery/mobile_ui_drag2.h"
#include "game/machinery/vehicle_properties.h"
#include "game/save/player_prefs_save.h"
#include "game/save/save_object_location_data.h"
#include "kits/chasecam/chase_camera.h"
#include "kits/vehicle/damage_handler.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/fuel_module.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_engine.h"

namespace game::scenetest {

// The parts of one machine built by YardTest::addMachine.
struct Machine {
  engine::Object* root = nullptr;
  engine::RigidBody* body = nullptr;
  kits::VehicleController* controller = nullptr;
  kits::VehicleEngine* engine = nullptr;
  kits::Transmission* transmission = nullptr;
  kits::FuelModule* fuel = nullptr;
  kits::DamageHandler* damage = nullptr;
  VehicleProperties* properties = nullptr;
  // Where the character stands to get in: 1.5 m to the machine's left.
  engine::Vec3 entry() const { return root->child("EntryPoint")->position(); }
};

// The HUD panels, all plain objects, in the state the gameplay scene starts
// them: on foot, the FPS panel shown and the driving panels hidden.
struct Panels {
  engine::Object* fps = nullptr;
  engine::Object* car = nullptr;
  engine::Object* backhoe = nullptr;
  engine::Object* vehicle = nullptr;
  engine::Object* dump = nullptr;
  engine::Object* pickUp = nullptr;
  std::vector<engine::Object*> custom;  // the per-vehicle pop-up panels
};

class YardTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  YardTest() {
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    folder = std::filesystem::temp_directory_path() /
             ("heavyhaul-yard-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    // The application only needs a build list to start; the yard is built in code.
    std::filesystem::create_directories(folder / "content" / "scenes");
    std::ofstream(folder / "content" / "build.json") << R"({"scenes": ["scenes/empty.json"]})";
    std::ofstream(folder / "content" / "scenes" / "empty.json") << R"({"objects": []})";
    startRun();
  }
  ~YardTest() override {
    endScene();
    app.reset();
    std::filesystem::remove_all(folder);
  }

  // --- Runs and scenes ---------------------------------------------------------

  // The player closes the game: quit callbacks, then the store is committed.
  void quit() {
    scene->notifyQuit();
    app->quit();
  }
  // Quits and opens the game again with an empty scene; build the yard again.
  void restart() {
    quit();
    endScene();
    app.reset();
    startRun();
  }
  // The same run loads the gameplay scene again: a new scene, the same store.
  void reloadScene() {
    endScene();
    newScene();
  }

  void frames(int count) {
    if (!scene->live()) scene->start();
    for (int i = 0; i < count; ++i) {
      time.frameTime = kStep;
      time.unscaledFrameTime = kStep;
      time.time += kStep;
      time.unscaledTime += kStep;
      ++time.frameCount;
      scene->runFirstFrames();
      ++time.fixedStepCount;
      scene->runFixedStep();
      world->step(kStep);
      scene->resumeAfterFixedStep();
      scene->runFrame();
      scene->runSequencesAndSchedules();
      scene->runLateFrame();
      scene->flushDestroys();
    }
  }

  engine::PreferenceStore& prefs() { return app->prefs(); }

  // --- Building the yard -------------------------------------------------------

  // The character (tag "Player", moved directly, no body), the manager object
  // with the switcher, the preference wrapper, the save and the touch
  // controls, the chase camera and the HUD. The switcher starts with no
  // vehicles; addMachine registers each one.
  void buildYard(engine::Vec3 playerAt = engine::Vec3(0, 1, -2)) {
    player = &scene->createObject("Player");
    player->setTag("Player");
    player->setPosition(playerAt);
    walker = &player->addComponent<kits::FootController>();

    camera = &scene->createObject("MainCamera").addComponent<kits::ChaseCamera>();
    camera->target = player;

    drag = &scene->createObject("DragArea").addComponent<MobileUIDrag2>();
    panels.fps = &scene->createObject("FPSControlPanel");
    panels.car = &scene->createObject("CarControlPanel");
    panels.backhoe = &scene->createObject("BackhoeControlPanel");
    panels.vehicle = &scene->createObject("VehicleControlPanel");
    panels.dump = &scene->createObject("DumpControlPanel");
    panels.pickUp = &scene->createObject("PickUpControlPanel");
    panels.custom = {&scene->createObject("BackhoeArmPanel"), &scene->createObject("SpareArmPanel")};
    for (engine::Object* hidden : {panels.car, panels.backhoe, panels.dump, panels.pickUp, panels.custom[0]})
      hidden->setActive(false);

    manager = &scene->createObject("VehicleManager");
    switcher = &manager->addComponent<GameVehicleSwitcher>();
    prefsSave = &manager->addComponent<PlayerPrefsSave>();
    saver = &manager->addComponent<SaveObjectLocationData>();
    touch = &manager->addComponent<kits::TouchInputProvider>();
    switcher->character = walker;
    switcher->inputProvider = touch;
    switcher->FPSControlPanel = panels.fps;
    switcher->CarControlPanel = panels.car;
    switcher->mobileUIDrag2 = drag;
    switcher->customPanelforVehicle = panels.custom;
    switcher->backhoeControlPanel = panels.backhoe;
    switcher->vehicleControlPanel = panels.vehicle;
    switcher->dumpControlPanel = panels.dump;
    switcher->pickUpControlPanel = panels.pickUp;
    // As the gameplay scene binds it: a vehicle's first entry restores its condition.
    switcher->onFirstEntry.push_back({manager, registry.find("SaveObjectLocationData"), "SetFuel", {}});
    saver->playerOBJ = player;
    saver->mobileVehicleInputProvider = touch;
  }

  // A machine with its powertrain and a floating body (no gravity, so a
  // velocity set on it stays), an "EntryPoint" child 1.5 m to its left, and
  // VehicleProperties of kind `vehicleNum` framed by the yard's camera. It
  // joins the switcher's list.
  Machine addMachine(const std::string& name, engine::Vec3 at, std::int32_t vehicleNum, float tank = 60) {
    Machine m;
    m.root = &scene->createObject(name);
    m.root->setTag("Vehicle");
    m.root->setPosition(at);
    m.root->addComponent<engine::Collider>().size = engine::Vec3(2, 1.5f, 4);
    m.body = &m.root->addComponent<engine::RigidBody>();
    m.body->useGravity = false;
    m.controller = &m.root->addComponent<kits::VehicleController>();
    m.engine = &m.root->addComponent<kits::VehicleEngine>();
    m.transmission = &m.root->addComponent<kits::Transmission>();
    m.damage = &m.root->addComponent<kits::DamageHandler>();
    m.fuel = &m.root->addComponent<kits::FuelModule>();
    m.fuel->capacity = tank;
    m.fuel->amount = tank;
    m.properties = &m.root->addComponent<VehicleProperties>();
    m.properties->vehicleNum = vehicleNum;
    m.properties->truckCam = camera;
    scene->createObject("EntryPoint", m.root).setLocalPosition(engine::Vec3(-1.5f, 0, 0));
    if (switcher) switcher->vehicles.push_back(m.controller);
    return m;
  }

  // Puts the character somewhere and lets a frame pass, so the switcher knows
  // where it stands.
  void standAt(engine::Vec3 at) {
    player->setPosition(at);
    frames(1);
  }
  // Walks up to a machine's door and gets in through the touch operation.
  void getInto(const Machine& machine) {
    standAt(machine.entry());
    switcher->EnterCar();
    ASSERT_EQ(switcher->activeCar, machine.controller) << machine.root->name();
  }
  void rollAt(const Machine& machine, float speed) {
    machine.body->setVelocity(machine.root->forward() * speed);
    ASSERT_FLOAT_EQ(machine.controller->speed(), speed);
  }

  // Calls a registered operation by name, the way the HUD's buttons do.
  void invoke(engine::Component& component, const std::string& operation, engine::Argument argument = {}) {
    const engine::TypeInfo* type = registry.typeOf(component);
    ASSERT_NE(type, nullptr);
    const engine::OperationInfo* op = type->findOperation(operation);
    ASSERT_NE(op, nullptr) << operation;
    op->invoke(component, argument);
  }

  std::size_t logged(std::string_view text) const { return log.countContaining(text); }

  engine::Registry registry;
  engine::Log log;
  engine::HeadlessPlatform platform{log};
  std::filesystem::path folder;
  std::unique_ptr<engine::Application> app;
  engine::Time time;
  std::unique_ptr<engine::PhysicsWorld> world;
  std::unique_ptr<engine::Scene> scene;

  engine::Object* player = nullptr;
  kits::FootController* walker = nullptr;
  kits::ChaseCamera* camera = nullptr;
  MobileUIDrag2* drag = nullptr;
  Panels panels;
  engine::Object* manager = nullptr;
  GameVehicleSwitcher* switcher = nullptr;
  PlayerPrefsSave* prefsSave = nullptr;
  SaveObjectLocationData* saver = nullptr;
  kits::TouchInputProvider* touch = nullptr;

 private:
  void startRun() {
    app = std::make_unique<engine::Application>(
        registry, log, platform, engine::ApplicationSettings{folder / "content", folder / "data"});
    app->start();
    time = {};
    newScene();
  }
  void newScene() {
    world = std::make_unique<engine::PhysicsWorld>(&log);
    scene = std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, app.get()});
    scene->attachPhysics(world.get());
    player = nullptr;
    walker = nullptr;
    camera = nullptr;
    drag = nullptr;
    panels = {};
    manager = nullptr;
    switcher = nullptr;
    prefsSave = nullptr;
    saver = nullptr;
    touch = nullptr;
  }
  // Destroyed callbacks take the bodies out of the world before either goes.
  void endScene() {
    if (scene && scene->live()) scene->unload();
    scene.reset();
    world.reset();
  }
};

}  // namespace game::scenetest
