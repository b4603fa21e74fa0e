/*
 * The first frame loads the clock and gathers the environment and lamps. Each later step advances
 * the clock, converts it to a day fraction and hands that to UpdateLighting, which samples the
 * presets. The object also observes the scene, so its raw pointers are cleared when their
 * components are removed.
 */
#include "game/effects/light_manager.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/render_types.h"
#include "engine/runtime/application.h"
#include "game/effects/light_preset.h"
#include "game/save/preference_keys.h"

namespace game {

namespace {

constexpr float minutesPerDay = 1440;
constexpr float dayPerMinute = 0.00069444446f;  // 1 / 1440 as a float

}  // namespace

void LightManager::saveWatch() { app().prefs().setFloat(keys::TimeOfDay, TimeOfDay); }

void LightManager::onCreated() { scene().addObserver(*this); }

// Pairs with onCreated, so the scene does not keep an observer that is gone.
void LightManager::onDestroyed() { scene().removeObserver(*this); }

void LightManager::onApplicationQuit() { saveWatch(); }

void LightManager::onFirstFrame() {
  TimeOfDay = app().prefs().getFloat(keys::TimeOfDay);  // 0, midnight, when missing
  environment_ = scene().findFirst<engine::Environment>();
  // With ControlLights off nothing is collected, but lights already in the list are still tinted.
  if (!ControlLights) return;
  for (engine::Light* light : scene().findAll<engine::Light>())
    if (light->kind == engine::Light::point || light->kind == engine::Light::spot)
      SpotLights.push_back(light);
}

void LightManager::onFrame() {
  // Without a day preset the clock stands still too, not just the colours.
  if (!DayNightPreset) return;
  const float frameTime = scene().context().time ? scene().context().time->frameTime : 0.0f;
  // Wraps at midnight: 1439.5 plus 1 becomes 0.5. An oversized stored time is brought into range
  // the same way.
  TimeOfDay = std::fmod(TimeOfDay + frameTime * TimeMultiplier, minutesPerDay);
  UpdateLighting(TimeOfDay * dayPerMinute);
}

void LightManager::UpdateLighting(float timePercent) {
  if (!DayNightPreset) return;
  const float p = timePercent;
  if (environment_) {
    environment_->ambient = evaluateGradient(DayNightPreset->AmbientColour, p);
    environment_->fogColor = evaluateGradient(DayNightPreset->FogColour, p);
  }
  if (DirectionalLight && DirectionalLight->enabled()) {
    DirectionalLight->color = evaluateGradient(DayNightPreset->DirectionalColour, p);
    // The sun's pitch is 0 at a quarter of the day (360 units) and 90 at noon: 0.5 * 360 - 90.
    DirectionalLight->object().setLocalEuler({p * 360 - 90, SunDirection, 0});
  }
  if (!LampPreset) return;
  const engine::Color lamp = evaluateGradient(LampPreset->DirectionalColour, p);
  for (engine::Light* light : SpotLights)
    if (light && light->isActive() && light->shadows != engine::Light::noShadows) light->color = lamp;
}

// Lights removed from the scene leave their place empty; so does the sun.
void LightManager::componentRemoved(engine::Component& component) {
  if (&component == DirectionalLight) DirectionalLight = nullptr;
  if (&component == environment_) environment_ = nullptr;
  // Entries are cleared, not erased, which is why UpdateLighting tests each one for null.
  for (engine::Light*& light : SpotLights)
    if (light == &component) light = nullptr;
}

}  // namespace game
