#pragma once

// The digging site on the mission yard: piles of mud ("dirt" to dig from,
// "landdrop" to unload onto) as kinematic bodies with a visual whose height
// is the pile's, a bucket volume with its mud visual, and breakable stones
// (tagged "wood") with pre-made pieces under a hammer tip. Volumes and
// bodies report through the real physics world; a tool is put over its
// target and taken away again between frames, one fixed step each.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/missions/bucket_control.h"
#include "game/missions/hydraulic_hummer_control.h"
#include "game/missions/mud_scale_controller.h"
#include "game/missions/stone_control.h"
#include "missions_scene.h"

namespace game::scenetest {

// The sounds the site plays; a base, so they outlive the scene's unload.
struct DiggingContent {
  DiggingContent() {
    digClip.length = 1;
    hammerClip.length = 5;
    breakClip.length = 1;
  }
  engine::AudioClip digClip;
  engine::AudioClip hammerClip;
  engine::AudioClip breakClip;
};

// A pile built by DiggingTest::addPile.
struct Pile {
  engine::Object* root = nullptr;
  engine::Object* visual = nullptr;
  MudScaleController* mud = nullptr;
  engine::AudioSource* sound = nullptr;

  float height() const { return visual->localScale().y; }
};

// A stone built by DiggingTest::addStone.
struct Stone {
  engine::Object* root = nullptr;
  StoneControl* control = nullptr;
  std::vector<engine::Object*> pieces;
};

class DiggingTest : protected DiggingContent, public MissionsTest {
 protected:
  // Where tools wait between visits, far from everything.
  const engine::Vec3 away{0, 50, 0};

  // A 2 m pile whose visual starts `height` high; `maxScale` caps growth.
  Pile addPile(const std::string& name, std::string_view tag, engine::Vec3 at, float height, float rate,
               float maxScale = 0) {
    Pile p;
    p.root = &mover(name, at, std::string(tag), engine::Vec3(2, 1, 2));
    p.visual = &object(name + "Mud", at, p.root);
    p.visual->setLocalScale(engine::Vec3(3, height, 4));
    p.sound = &p.root->addComponent<engine::AudioSource>();
    p.sound->setClip(&digClip);
    p.mud = &p.root->addComponent<MudScaleController>();
    p.mud->mudGmj = p.visual;
    p.mud->reduceScaleRate = rate;
    p.mud->maxScale = maxScale;
    p.mud->audioSource = p.sound;
    return p;
  }

  // The bucket's volume, waiting away from the piles, with its mud hidden.
  BucketControl& addBucket(bool empty = true) {
    engine::Object& o = volume("Bucket", away, engine::Vec3(1, 1, 1), "Untagged");
    bucket = &o.addComponent<BucketControl>();
    bucket->effect = &object("BucketMud", away, &o);
    bucket->effect->setActive(!empty);
    bucket->isEmtyValue = empty;
    return *bucket;
  }
  // The bucket comes to `pile` for one step and leaves it on the next.
  void visit(const Pile& pile) {
    putBucketAt(pile);
    takeBucketAway();
  }
  void putBucketAt(const Pile& pile) {
    bucket->object().setPosition(pile.root->position());
    frames(1);
  }
  void takeBucketAway() {
    bucket->object().setPosition(away);
    frames(1);
  }
  bool bucketFull() const { return !bucket->isEmtyValue && bucket->effect->activeSelf(); }
  bool bucketEmpty() const { return bucket->isEmtyValue && !bucket->effect->activeSelf(); }

  // A 1 m stone (kinematic, tagged "wood") with `pieces` hidden pieces
  // laid out along its x axis and its breaking sound on itself.
  Stone addStone(const std::string& name, engine::Vec3 at, float healt, int pieces = 3) {
    Stone s;
    s.root = &mover(name, at, "wood", engine::Vec3(1, 1, 1));
    s.root->setEuler(engine::Vec3(0, 30, 0));
    s.control = &s.root->addComponent<StoneControl>();
    s.control->healt = healt;
    auto& sound = s.root->addComponent<engine::AudioSource>();
    sound.setClip(&breakClip);
    s.control->audioSource = &sound;
    for (int i = 0; i < pieces; ++i) {
      engine::Object& piece = object(name + "Piece" + std::to_string(i), engine::Vec3(0), s.root);
      piece.setLocalPosition(engine::Vec3(0.3f * static_cast<float>(i - 1), 0, 0));
      piece.setActive(false);
      s.pieces.push_back(&piece);
    }
    s.control->brokenStone = s.pieces;
    return s;
  }
  // A loose piece of wood that is no stone.
  engine::Object& addWood(const std::string& name, engine::Vec3 at) {
    return mover(name, at, "wood", engine::Vec3(0.5f, 0.5f, 0.5f));
  }

  // The hammer's tip, waiting away, with its sound source and its effect hidden.
  HydraulicHummerControl& addHammer() {
    engine::Object& o = volume("HammerTip", away, engine::Vec3(0.6f, 0.6f, 0.6f), "Untagged");
    hammerSound = &o.addComponent<engine::AudioSource>();
    hammer = &o.addComponent<HydraulicHummerControl>();
    hammer->audioSource = hammerSound;
    hammer->clip = &hammerClip;
    hammer->effect = &object("HammerDust", away, &o);
    hammer->effect->setActive(false);
    return *hammer;
  }
  void putHammerAt(engine::Vec3 at) { hammer->object().setPosition(at); }
  bool hammering() const { return hammerSound->isPlaying() && hammer->effect->activeSelf(); }
  bool hammerQuiet() const { return !hammerSound->isPlaying() && !hammer->effect->activeSelf(); }

  std::size_t loggedErrors(std::string_view text) const {
    std::size_t n = 0;
    for (const engine::LogLine& line : log.lines())
      n += line.level == engine::LogLevel::error && line.text == text;
    return n;
  }

  BucketControl* bucket = nullptr;
  HydraulicHummerControl* hammer = nullptr;
  engine::AudioSource* hammerSound = nullptr;
};

}  // namespace game::scenetest
