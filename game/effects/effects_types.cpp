#include "game/effects/effects_types.h"

#include "engine/core/reflection.h"
#include "game/effects/animated_uvs.h"
#include "game/effects/bill_board.h"
#include "game/effects/clsoe_stop_audio.h"
#include "game/effects/gr_cam_rotate.h"
#include "game/effects/light_manager.h"
#include "game/effects/light_preset.h"
#include "game/effects/open_gameobjet_button.h"
#include "game/effects/rain_fallow.h"
#include "game/effects/scren_shot_capture.h"
#include "game/effects/set_fps.h"
#include "game/effects/start_anim.h"
#include "game/effects/trigger_animation.h"

namespace game {

void registerEffectsTypes(engine::Registry& registry) {
  registry.add<ClsoeStopAudio>("ClsoeStopAudio")
      .field("a_source", &ClsoeStopAudio::a_source)
      .operation("MuteAudio", &ClsoeStopAudio::MuteAudio)
      .operation("UnMuteAudio", &ClsoeStopAudio::UnMuteAudio);
  registry.add<ScrenShotCapture>("ScrenShotCapture")
      .field("superSize", &ScrenShotCapture::superSize)
      .readOnly("_shotIndex", [](const ScrenShotCapture& c) { return c.shotIndex(); });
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
  registry.add<RainFallow>("RainFallow")
      .field("truck", &RainFallow::truck)
      .field("Effect", &RainFallow::Effect)
      .operation("bul", &RainFallow::bul)
      .operation("Rain", &RainFallow::Rain);
  registry.add<AnimatedUVs>("AnimatedUVs")
      .field("speedY", &AnimatedUVs::speedY)
      .field("speedx", &AnimatedUVs::speedx)
      .field("offsety", &AnimatedUVs::offsety)
      .field("offsetx", &AnimatedUVs::offsetx);
  registry.add<BillBoard>("BillBoard");
  registry.add<GRCamRotate>("GRCamRotate");
  registry.addAsset<LightPreset>("LightPreset")
      .field("AmbientColour", &LightPreset::AmbientColour)
      .field("DirectionalColour", &LightPreset::DirectionalColour)
      .field("FogColour", &LightPreset::FogColour)
      .check(&checkLightPreset);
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
