#include "game/effects/effects_types.h"

#include "engine/core/reflection.h"
#include "game/effects/clsoe_stop_audio.h"
#include "game/effects/light_manager.h"
#include "game/effects/light_preset.h"
#include "game/effects/scren_shot_capture.h"

namespace game {

void registerEffectsTypes(engine::Registry& registry) {
  registry.add<ClsoeStopAudio>("ClsoeStopAudio")
      .field("a_source", &ClsoeStopAudio::a_source)
      .operation("MuteAudio", &ClsoeStopAudio::MuteAudio)
      .operation("UnMuteAudio", &ClsoeStopAudio::UnMuteAudio);
  registry.add<ScrenShotCapture>("ScrenShotCapture")
      .field("superSize", &ScrenShotCapture::superSize)
      .readOnly("_shotIndex", [](const ScrenShotCapture& c) { return c.shotIndex(); });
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
