// The digging components as a scene file names them: types, fields and the
// operations scene events call. Every reference may be left empty.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../machinery/machinery_scene.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_loader.h"
#include "game/missions/bucket_control.h"
#include "game/missions/hydraulic_hummer_control.h"
#include "game/missions/mud_scale_controller.h"
#include "game/missions/set_kepce_parent.h"
#include "game/missions/stone_control.h"

namespace game::scenetest {
namespace {

// The pile and the bucket name each other, and the pile comes first, so its reference can only be
// resolved once later objects exist. A path names an object, and the field's type decides whether
// the object or one of its components is stored. The Bare objects give no fields at all, which
// leaves their references empty and their numbers at the defaults.
constexpr const char* kDocument = R"({"name": "Pit", "objects": [
    {"name": "Pile", "tag": "dirt", "components": [
      {"type": "AudioSource"},
      {"type": "MudScaleController", "fields": {"mudGmj": "/Pile/Mud", "reduceScaleRate": 0.25,
        "audioSource": "/Pile", "currentScale": 0.5, "maxScale": 2, "bucketControl": "/Bucket"}}],
     "children": [{"name": "Mud"}]},
    {"name": "Bucket", "components": [
      {"type": "BucketControl", "fields": {"effect": "/Bucket/Mud", "mudScaleControl": "/Pile",
        "mechanicalPart": "/Bucket", "isEmtyValue": true}},
      {"type": "SetKepceParent"}],
     "children": [{"name": "Mud"}]},
    {"name": "Stone", "tag": "wood", "components": [
      {"type": "AudioSource"},
      {"type": "StoneControl", "fields": {"brokenStone": ["/Stone/Piece0", "/Stone/Piece1"], "healt": 100,
        "audioSource": "/Stone"}}],
     "children": [{"name": "Piece0", "active": false}, {"name": "Piece1", "active": false}]},
    {"name": "Hammer", "components": [
      {"type": "AudioSource"},
      {"type": "HydraulicHummerControl", "fields": {"audioSource": "/Hammer", "clip": "assets/hammer.json",
        "effect": "/Hammer/Dust", "healtReduce": 2.5}}],
     "children": [{"name": "Dust"}]},
    {"name": "BareHammer", "components": [{"type": "HydraulicHummerControl"}]},
    {"name": "BarePile", "components": [{"type": "MudScaleController"}]},
    {"name": "BareBucket", "components": [{"type": "BucketControl"}]},
    {"name": "BareStone", "components": [{"type": "StoneControl"}]}
  ]})";

// Takes the registry, log, clock, running application and temporary content folder from YardTest,
// but never builds the yard. The pit is a second scene, separate from the fixture's own.
class DiggingSceneFileTest : public YardTest {
 protected:
  DiggingSceneFileTest() {
    // The clip has to be on disk before a scene is built, because the hammer names it by its path
    // inside the content folder. The base constructor has already created that folder, and its
    // destructor removes it.
    std::filesystem::create_directories(folder / "content" / "assets");
    std::ofstream(folder / "content" / "assets" / "hammer.json")
        << R"({"type": "AudioClip", "fields": {"length": 0.5}})";
  }
  // The document comes from memory; no file is written under the scene path passed here.
  std::unique_ptr<engine::Scene> build(const nlohmann::json& document) {
    return loader.build(document, "scenes/pit.json", {&registry, &time, &log, app.get()}, 1);
  }

  // Declared before the loader, which is constructed from it.
  engine::Assets assets{folder / "content", registry};
  engine::SceneLoader loader{registry, assets, folder / "content"};
};

TEST_F(DiggingSceneFileTest, EveryFieldReadsFromTheSceneAndEmptyReferencesLoad) {
  std::unique_ptr<engine::Scene> pit = build(nlohmann::json::parse(kDocument));
  const auto at = [&](const char* path) { return pit->findByPath(path); };

  auto* pile = at("/Pile")->find<MudScaleController>();
  auto* bucket = at("/Bucket")->find<BucketControl>();
  ASSERT_NE(pile, nullptr);
  ASSERT_NE(bucket, nullptr);
  EXPECT_EQ(pile->mudGmj, at("/Pile/Mud"));
  EXPECT_FLOAT_EQ(pile->reduceScaleRate, 0.25f);
  // The same path, "/Pile", gives the AudioSource here and the MudScaleController for the bucket's
  // mudScaleControl.
  EXPECT_EQ(pile->audioSource, at("/Pile")->find<engine::AudioSource>());
  EXPECT_FLOAT_EQ(pile->currentScale, 0.5f);
  EXPECT_FLOAT_EQ(pile->maxScale, 2);
  EXPECT_EQ(pile->bucketControl, bucket);
  EXPECT_EQ(bucket->effect, at("/Bucket/Mud"));
  EXPECT_EQ(bucket->mudScaleControl, pile);
  EXPECT_EQ(bucket->mechanicalPart, at("/Bucket"));
  EXPECT_TRUE(bucket->isEmtyValue);
  EXPECT_NE(at("/Bucket")->find<SetKepceParent>(), nullptr);

  auto* stone = at("/Stone")->find<StoneControl>();
  ASSERT_NE(stone, nullptr);
  // ElementsAre checks the order too, so the pieces must load in the order the file lists them.
  EXPECT_THAT(stone->brokenStone, ::testing::ElementsAre(at("/Stone/Piece0"), at("/Stone/Piece1")));
  EXPECT_FLOAT_EQ(stone->healt, 100);
  EXPECT_EQ(stone->audioSource, at("/Stone")->find<engine::AudioSource>());

  auto* hammer = at("/Hammer")->find<HydraulicHummerControl>();
  ASSERT_NE(hammer, nullptr);
  EXPECT_EQ(hammer->audioSource, at("/Hammer")->find<engine::AudioSource>());
  ASSERT_NE(hammer->clip, nullptr);
  // The length of 0.5 appears only in hammer.json, so this shows the asset itself was read and not
  // just a blank clip created.
  EXPECT_FLOAT_EQ(hammer->clip->length, 0.5f);
  EXPECT_EQ(hammer->effect, at("/Hammer/Dust"));
  EXPECT_FLOAT_EQ(hammer->healtReduce, 2.5f);
  // This hammer's entry has no fields, so the value is the component's own default.
  EXPECT_FLOAT_EQ(at("/BareHammer")->find<HydraulicHummerControl>()->healtReduce, 1.0f);

  // These two fields are registered, so they can be looked up by name, but they are marked
  // read-only.
  EXPECT_TRUE(registry.find("HydraulicHummerControl")->findField("stoneControl")->readOnly);
  EXPECT_TRUE(registry.find("StoneControl")->findField("isBroken")->readOnly);
  // Scene events find operations by name, so renaming one of these breaks the scenes that call it.
  for (const char* operation : {"ReduceScale", "IncreaseScale"})
    EXPECT_NE(registry.find("MudScaleController")->findOperation(operation), nullptr) << operation;
  EXPECT_NE(registry.find("StoneControl")->findOperation("InstantiatedStone"), nullptr);
  EXPECT_NE(registry.find("HydraulicHummerControl")->findOperation("setEmptyObject"), nullptr);
}

// Bare components step through their work without what they would show or play.
TEST_F(DiggingSceneFileTest, BareComponentsDoTheirStepsWithoutTheirReferences) {
  std::unique_ptr<engine::Scene> pit = build(nlohmann::json::parse(kDocument));
  pit->start();
  auto* pile = pit->findByPath("/BarePile")->find<MudScaleController>();
  // The pile gets an empty bucket to dig into, but the bucket has no mud visual and the pile has
  // no visual or sound.
  pile->bucketControl = pit->findByPath("/BareBucket")->find<BucketControl>();
  pile->bucketControl->isEmtyValue = true;
  pile->currentScale = 1;
  pile->reduceScaleRate = 0.5f;
  // One dig still takes the scale from 1 to 0.5 at a rate of 0.5, with nothing to resize or play.
  pile->ReduceScale();
  EXPECT_FLOAT_EQ(pile->currentScale, 0.5f);
  auto* stone = pit->findByPath("/BareStone")->find<StoneControl>();
  // With no pieces to reveal and no sound to play, breaking still hides the stone itself.
  stone->InstantiatedStone();
  EXPECT_FALSE(stone->object().activeSelf());
  // Nothing is compared afterwards; the step passes by returning although the hammer has no sound,
  // clip or effect.
  pit->findByPath("/BareHammer")->find<HydraulicHummerControl>()->setEmptyObject();
  // The fixture unloads only its own scene, so the started pit is unloaded here while the
  // application and registry are still alive.
  pit->unload();
}

}  // namespace
}  // namespace game::scenetest
