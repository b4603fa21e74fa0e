/*
 * Publishes the effect components and the LightPreset asset to the engine's registry. Each add
 * call opens a type under its string name, and the calls chained to it list what can be set, read
 * or invoked by name. Those strings are separate from the C++ names, so renaming a member leaves
 * the published name as it was. LightPreset is the one entry added as an asset and the one with a
 * check.
 */
#include "game/effects/effects_types.h"

#include "engine/core/reflection.h"
#include "engine/particles/particle_system.h"
#include "game/effects/animated_uvs.h"
#include "game/effects/bill_board.h"
#include "game/effects/clsoe_stop_audio.h"
#include "game/effects/exhaust_smoke.h"
#include "game/effects/gr_cam_rotate.h"
#include "game/effects/light_manager.h"
#include "game/effects/light_preset.h"
#include "game/effects/open_gameobjet_button.h"
#include "game/effects/qk_button_slide_animation.h"
#include "game/effects/qk_count_animation.h"
#include "game/effects/qk_ui_animation.h"
#include "game/effects/rain_fallow.h"
#include "game/effects/scren_shot_capture.h"
#include "game/effects/set_fps.h"
#include "game/effects/start_anim.h"
#include "game/effects/trigger_animation.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

void registerEffectsTypes(engine::Registry& registry) {
  // A list given in a_source lasts only until the component collects the scene's active sources, 2
  // s of game time after its first frame; MuteAudio before that works on the given list.
  registry.add<ClsoeStopAudio>("ClsoeStopAudio")
      .field("a_source", &ClsoeStopAudio::a_source)
      .operation("MuteAudio", &ClsoeStopAudio::MuteAudio)
      .operation("UnMuteAudio", &ClsoeStopAudio::UnMuteAudio);
  registry.add<ScrenShotCapture>("ScrenShotCapture")
      .field("superSize", &ScrenShotCapture::superSize)
      .readOnly("_shotIndex", [](const ScrenShotCapture& c) { return c.shotIndex(); });
  // There is no target field: the caller passes the object to OpenCloseObject with the call.
  registry.add<OpenGameobjetButton>("OpenGameobjetButton")
      .operation("OpenCloseObject", &OpenGameobjetButton::OpenCloseObject);
  registry.add<StartAnim>("StartAnim")
      .field("anim", &StartAnim::anim)
      .operation("Atesle", &StartAnim::Atesle);
  registry.add<TriggerAnimation>("TriggerAnimation")
      .field("animator", &TriggerAnimation::animator)
      .field("triggerName", &TriggerAnimation::triggerName)
      .operation("SetTrigger", &TriggerAnimation::SetTrigger);
  registry.add<SetFps>("SetFps");
  registry.add<QK_ButtonSlideAnimation>("QK_ButtonSlideAnimation")
      .field("slideFrom", &QK_ButtonSlideAnimation::slideFrom)
      .field("actWhenEnabled", &QK_ButtonSlideAnimation::actWhenEnabled)
      .field("playSound", &QK_ButtonSlideAnimation::playSound)
      .field("originalPosition", &QK_ButtonSlideAnimation::originalPosition)
      .field("actNow", &QK_ButtonSlideAnimation::actNow)
      .field("endedAnimation", &QK_ButtonSlideAnimation::endedAnimation)
      .field("playWhenThisEnds", &QK_ButtonSlideAnimation::playWhenThisEnds)
      .operation("Animate", &QK_ButtonSlideAnimation::Animate)
      .operation("SetOffset", &QK_ButtonSlideAnimation::SetOffset);
  registry.add<QK_CountAnimation>("QK_CountAnimation")
      .field("originalText", &QK_CountAnimation::originalText)
      .field("originalValue", &QK_CountAnimation::originalValue)
      .field("targetValue", &QK_CountAnimation::targetValue)
      .field("actNow", &QK_CountAnimation::actNow)
      .field("endedAnimation", &QK_CountAnimation::endedAnimation)
      .operation("Count", &QK_CountAnimation::Count)
      .operation("GetNumber", &QK_CountAnimation::GetNumber);
  // Close to QK_ButtonSlideAnimation, but it publishes a speed, a scale instead of a position, and
  // CloseAnim, and has no playSound.
  registry.add<QK_UI_Animation>("QK_UI_Animation")
      .field("slideFrom", &QK_UI_Animation::slideFrom)
      .field("actWhenEnabled", &QK_UI_Animation::actWhenEnabled)
      .field("speed", &QK_UI_Animation::speed)
      .field("originalLocalScale", &QK_UI_Animation::originalLocalScale)
      .field("actNow", &QK_UI_Animation::actNow)
      .field("endedAnimation", &QK_UI_Animation::endedAnimation)
      .field("playWhenThisEnds", &QK_UI_Animation::playWhenThisEnds)
      .operation("Animate", &QK_UI_Animation::Animate)
      .operation("SetOffset", &QK_UI_Animation::SetOffset)
      .operation("CloseAnim", &QK_UI_Animation::CloseAnim);
  registry.add<RainFallow>("RainFallow")
      .field("truck", &RainFallow::truck)
      .field("Effect", &RainFallow::Effect)
      .operation("bul", &RainFallow::bul)
      .operation("Rain", &RainFallow::Rain);
  // vehicle and smoke are marked required, and onFrame tests both for null as well; startPuff is
  // optional and starts at 12.
  registry.add<ExhaustSmoke>("ExhaustSmoke")
      .field("vehicle", &ExhaustSmoke::vehicle)
      .field("smoke", &ExhaustSmoke::smoke)
      .field("startPuff", &ExhaustSmoke::startPuff)
      .required("vehicle")
      .required("smoke");
  // rend is not published, so it cannot be set by name. The offsets are the running scroll
  // position: at speedY 0.5, offsety grows by 5 in 10 s.
  registry.add<AnimatedUVs>("AnimatedUVs")
      .field("speedY", &AnimatedUVs::speedY)
      .field("speedx", &AnimatedUVs::speedx)
      .field("offsety", &AnimatedUVs::offsety)
      .field("offsetx", &AnimatedUVs::offsetx);
  registry.add<BillBoard>("BillBoard");
  // The rate is not a field but a constant 0.3° a frame, which makes 18° a second at 60 frames a
  // second and 9° at 30.
  registry.add<GRCamRotate>("GRCamRotate");
  // The check enforces what evaluateGradient relies on: at least one key and strictly rising
  // times, so its search works and it does not divide by a gap of 0.
  registry.addAsset<LightPreset>("LightPreset")
      .field("AmbientColour", &LightPreset::AmbientColour)
      .field("DirectionalColour", &LightPreset::DirectionalColour)
      .field("FogColour", &LightPreset::FogColour)
      .check(&checkLightPreset);
  // The clock starts from the stored preference, not from the TimeOfDay given here. At
  // TimeMultiplier 1 a day of 1440 units lasts 24 minutes of game time; at 2 it lasts 12.
  registry.add<LightManager>("LightManager")
      .field("DirectionalLight", &LightManager::DirectionalLight)
      .field("DayNightPreset", &LightManager::DayNightPreset)
      .field("LampPreset", &LightManager::LampPreset)
      .field("SpotLights", &LightManager::SpotLights)
      .field("TimeOfDay", &LightManager::TimeOfDay)
      .field("SunDirection", &LightManager::SunDirection)
      .field("TimeMultiplier", &LightManager::TimeMultiplier)
      .field("ControlLights", &LightManager::ControlLights)
      .operation("saveWatch", &LightManager::saveWatch);
}

}  // namespace game
