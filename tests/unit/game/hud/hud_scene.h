#pragma once

// The gameplay HUD on the machinery yard: the CanvasControl with its panels,
// money texts, attachment objects and sound, the muting component on the HUD
// object, the finish panel with its texts and a mission asset of three
// missions. Texts start with the values a scene would give them, so a test
// can tell a text left alone from one written. The scene is live from the
// start, and no frame has run yet.

#include <cstdint>
#include <string>

#include "../machinery/machinery_scene.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/render_types.h"
#include "engine/ui/text.h"
#include "game/effects/clsoe_stop_audio.h"
#include "game/hud/canvas_control.h"
#include "game/hud/finish_canvas.h"
#include "game/hud/info_text_so.h"
#include "game/save/preference_keys.h"

namespace game::scenetest {

inline engine::Argument integerArgument(std::int32_t value) {
  engine::Argument argument;
  argument.kind = engine::Argument::Kind::integer;
  argument.integer = value;
  return argument;
}

// Content the scene points at; a base, so it outlives the scene's unload.
struct HudContent {
  InfoTextSO missions;
  engine::AudioClip forkliftClip;
};

class HudTest : protected HudContent, public YardTest {
 protected:
  HudTest() {
    buildYard();
    missions.missionPrice = {100, 250, 400};
    missions.missionAciklama = {"Haul the logs", "Dig the mud", "Break the stones"};
    forkliftClip.length = 1.5f;
    buildHud();
    buildFinishPanel();
    scene->start();  // live, so objects are active in it; the first frame is the test's
  }

  engine::Object& object(const std::string& name, engine::Object* parent = nullptr, bool active = true) {
    engine::Object& o = scene->createObject(name, parent);
    o.setActive(active);
    return o;
  }
  engine::Text& text(const std::string& name, const std::string& shown, engine::Object* parent = nullptr) {
    auto& t = object(name, parent).addComponent<engine::Text>();
    t.setText(shown);
    return t;
  }

  void buildHud() {
    hudObject = &object("HUD");
    hud = &hudObject->addComponent<CanvasControl>();
    muter = &hudObject->addComponent<ClsoeStopAudio>();
    hud->StopPanel = &object("StopPanel", hudObject, false);
    hud->FinishPanel = &object("FinishPanel", hudObject, false);
    hud->GameOverPanel = &object("GameOverPanel", hudObject, false);
    hud->TotalDolar = &text("TotalDolar", "0$", hudObject);
    hud->charecterMoney = &text("CharecterMoney", "0$", hudObject);
    hud->vehicleChanger = switcher;
    hud->saveObjectLocationData = saver;
    // The attachment dialogue, and the backhoe's front tools: the bucket fitted.
    hud->forkliftGetButton = &object("ForkliftGetButton", hudObject, false);
    hud->forkliftText = &text("ForkliftText", "question", hud->forkliftGetButton);
    engine::Object& arm = object("FrontArm");
    hud->forkliftObj = &object("Forklift", &arm, false);
    hud->HummerGameObj = &object("Hummer", &arm, false);
    hud->BucketGameObj = &object("Bucket", &arm);
    bucketMesh = &hud->BucketGameObj->addComponent<engine::MeshRenderer>();
    hud->BucketTeeth = &object("BucketTeeth", &arm);
    hud->BucketCollider = &object("BucketCollider", &arm);
    sound = &object("HudSound", hudObject).addComponent<engine::AudioSource>();
    hud->audioSource = sound;
    hud->audioClipForklift = &forkliftClip;
  }

  void buildFinishPanel() {
    finish = &hud->FinishPanel->addComponent<FınıshCanvas>();
    finish->hourTimeText = &text("HourText", "H", hud->FinishPanel);
    finish->minTimeText = &text("MinText", "M", hud->FinishPanel);
    finish->secondTimeText = &text("SecondText", "S", hud->FinishPanel);
    finish->moneyText = &text("MoneyText", "pay", hud->FinishPanel);
    finish->info_sc_object = &missions;
    finish->cvControl = hud;
    hud->finCanvas = finish;
  }

  std::int32_t money() { return prefs().getInt(keys::GameScore); }

  engine::Object* hudObject = nullptr;
  CanvasControl* hud = nullptr;
  ClsoeStopAudio* muter = nullptr;
  FınıshCanvas* finish = nullptr;
  engine::MeshRenderer* bucketMesh = nullptr;
  engine::AudioSource* sound = nullptr;
};

}  // namespace game::scenetest
