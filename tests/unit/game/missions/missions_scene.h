#pragma once

// A mission yard on the machinery test scene: the mission info panel with a
// PassInfo over a hint asset, the pair of locations an OpenNextLocation
// switches, and builders for the bodies and volumes of the log mission: a
// trailer with its load volume and log visuals, a machine's carrying volume
// ("Stop"), logs and plain bodies driven by code. Bodies fall under real
// gravity and volumes report through the real physics world. The scene is
// live from the start, and no frame has run yet.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../machinery/machinery_scene.h"
#include "engine/ui/text.h"
#include "game/hud/info_text_control.h"
#include "game/hud/info_text_so.h"
#include "game/missions/log_attechment_next_mis_info.h"
#include "game/missions/log_properties.h"
#include "game/missions/mission_sco.h"
#include "game/missions/open_next_location.h"
#include "game/missions/pass_info.h"

namespace game::scenetest {

// Content the scene points at; a base, so it outlives the scene's unload.
struct MissionsContent {
  MissionSCO hints;
  InfoTextSO descriptions;
};

// The trailer built by MissionsTest::addTrailer.
struct Trailer {
  engine::Object* root = nullptr;
  engine::Object* loadVolume = nullptr;
  LogAttechmentNextMisInfo* load = nullptr;
  std::vector<engine::Object*> visuals;

  int shownVisuals() const {
    int shown = 0;
    for (const engine::Object* v : visuals) shown += v->activeSelf();
    return shown;
  }
};

class MissionsTest : protected MissionsContent, public YardTest {
 protected:
  static constexpr const char* kLoadedLine = "LOGG NEXT MISSION INFOXXXXXXXXXXXXXXXXXXXXXXXXXXXXXTrue";

  MissionsTest() {
    hints.missionInsfoString = {"unused hint", "At the loading site", "The load is complete"};
    descriptions.missionAciklama = {"Haul the logs"};
    buildMissionObjects();
  }

  // A new scene in the same run, with the info panel and the locations again.
  void freshScene() {
    reloadScene();
    buildMissionObjects();
  }

  engine::Object& object(const std::string& name, engine::Vec3 at = engine::Vec3(0),
                         engine::Object* parent = nullptr) {
    engine::Object& o = scene->createObject(name, parent);
    o.setPosition(at);
    return o;
  }
  engine::Collider& box(engine::Object& o, engine::Vec3 size, bool trigger = false) {
    auto& c = o.addComponent<engine::Collider>();
    // The scene is live: the shape is read when the collider is enabled.
    c.setEnabled(false);
    c.size = size;
    c.isTrigger = trigger;
    c.setEnabled(true);
    return c;
  }
  engine::Object& volume(const std::string& name, engine::Vec3 at, engine::Vec3 size, const std::string& tag,
                         engine::Object* parent = nullptr) {
    engine::Object& o = object(name, at, parent);
    o.setTag(tag);
    box(o, size, true);
    return o;
  }
  // A box moved by code only (kinematic), as a vehicle driven through a volume.
  engine::Object& mover(const std::string& name, engine::Vec3 at, const std::string& tag,
                        engine::Vec3 size = engine::Vec3(2, 1.5f, 4)) {
    engine::Object& o = object(name, at);
    o.setTag(tag);
    box(o, size);
    o.addComponent<engine::RigidBody>().isKinematic = true;
    return o;
  }

  // The trailer: a kinematic chassis tagged "Trailer" whose deck is at y 1,
  // a load volume above the deck ("LoadVolume", tagged "Trailer", 2 m high)
  // and `visuals` hidden log visuals. The load component is on the root.
  Trailer addTrailer(engine::Vec3 at = engine::Vec3(0, 0.5f, 0), int visuals = 9) {
    Trailer t;
    t.root = &mover("Trailer", at, "Trailer", engine::Vec3(2.5f, 1, 9));
    t.loadVolume =
        &volume("LoadVolume", at + engine::Vec3(0, 1.5f, 0), engine::Vec3(2.5f, 2, 9), "Trailer", t.root);
    t.load = &t.root->addComponent<LogAttechmentNextMisInfo>();
    t.load->passInfo = passInfo;
    t.load->openNextLoc = openNextLoc;
    for (int i = 0; i < visuals; ++i) {
      engine::Object& v = object("Baler" + std::to_string(i), at, t.root);
      v.setActive(false);
      t.visuals.push_back(&v);
    }
    t.load->balers = t.visuals;
    return t;
  }
  // A log: a 2 m dynamic body under gravity with LogProperties.
  LogProperties& addLog(const std::string& name, engine::Vec3 at) {
    engine::Object& o = object(name, at);
    box(o, engine::Vec3(0.4f, 0.4f, 2));
    o.addComponent<engine::RigidBody>().mass = 50;
    return o.addComponent<LogProperties>();
  }
  // A machine's carrying volume: a "Stop" trigger a log fits in.
  engine::Object& addClaw(const std::string& name, engine::Vec3 at,
                          engine::Vec3 size = engine::Vec3(2, 1, 2.4f)) {
    return volume(name, at, size, "Stop");
  }

  // Lines of the log that are exactly `text`.
  std::size_t loggedLines(std::string_view text) const {
    std::size_t n = 0;
    for (const engine::LogLine& line : log.lines()) n += line.text == text;
    return n;
  }
  void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kStep))); }
  bool exists(const std::string& rootName) const { return scene->findByPath("/" + rootName) != nullptr; }
  // Frames until the root object `name` is gone; false if it outlives `limit` frames.
  bool framesUntilGone(const std::string& name, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (!exists(name)) return true;
      frames(1);
    }
    return !exists(name);
  }

  // One frame whose clock allowed several fixed steps, as after a hitch;
  // `beforeStep` runs ahead of each. Deferred destroys happen at its end.
  void frameOfSteps(int steps, const std::function<void(int step)>& beforeStep) {
    time.frameTime = kStep * static_cast<float>(steps);
    time.time += time.frameTime;
    ++time.frameCount;
    scene->runFirstFrames();
    for (int i = 0; i < steps; ++i) {
      beforeStep(i);
      time.frameTime = kStep;
      ++time.fixedStepCount;
      scene->runFixedStep();
      world->step(kStep);
      scene->resumeAfterFixedStep();
    }
    time.frameTime = kStep * static_cast<float>(steps);
    scene->runFrame();
    scene->runSequencesAndSchedules();
    scene->runLateFrame();
    scene->flushDestroys();
  }

  // The info panel is closed and its text blank, so the next hint shows.
  void closeInfoPanel() {
    info->infoText->setText("");
    info->infoTextImage->setActive(false);
    info->closeButton->setActive(false);
    info->openButton->setActive(true);
  }
  bool infoPanelOpen() const { return info->infoTextImage->activeSelf(); }
  const std::string& infoShown() const { return info->infoText->text(); }

  InfoTextControl* info = nullptr;
  PassInfo* passInfo = nullptr;
  OpenNextLocation* openNextLoc = nullptr;
  engine::Object* loadingSite = nullptr;  // the mission's current location
  engine::Object* sawmill = nullptr;      // the location that opens next

 private:
  void buildMissionObjects() {
    buildInfoPanel();
    buildLocations();
    scene->start();
  }
  // As the scene has it: the image and the close control hidden, the open
  // control shown.
  void buildInfoPanel() {
    engine::Object& panel = object("InfoPanel");
    info = &panel.addComponent<InfoTextControl>();
    info->infoText = &object("InfoText", engine::Vec3(0), &panel).addComponent<engine::Text>();
    info->info_sc_object = &descriptions;
    info->infoTextImage = &object("InfoTextImage", engine::Vec3(0), &panel);
    info->infoTextImage->setActive(false);
    info->openButton = &object("OpenButton", engine::Vec3(0), &panel);
    info->closeButton = &object("CloseButton", engine::Vec3(0), &panel);
    info->closeButton->setActive(false);
    passInfo = &object("Missions").addComponent<PassInfo>();
    passInfo->missionSCO = &hints;
    passInfo->infoTextControl = info;
  }
  void buildLocations() {
    loadingSite = &object("LoadingSite");
    sawmill = &object("Sawmill");
    openNextLoc = &scene->findByPath("/Missions")->addComponent<OpenNextLocation>();
    openNextLoc->nextPosition = {{loadingSite, sawmill}};
  }
};

}  // namespace game::scenetest
