#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine {
class Environment;
class Light;
}  // namespace engine

namespace game {

struct LightPreset;

// The day-night cycle. A clock of 1440 units a day (one an in-game minute)
// runs at TimeMultiplier units a second of game time and colours the scene's
// ambient light, fog and sun from DayNightPreset, turns the sun about the
// scene, and tints the shadow-casting lamps from LampPreset. The clock starts
// from the preference "TimeOfDay" and is written back at quit and by
// saveWatch, so a new run continues at the same hour.
class LightManager : public engine::Component, public engine::SceneObserver {
 public:
  engine::Light* DirectionalLight = nullptr;  // the sun
  const LightPreset* DayNightPreset = nullptr;
  const LightPreset* LampPreset = nullptr;  // only its DirectionalColour is used
  // The point and spot lights collected at start; a destroyed one is left
  // as nullptr, so the list never changes size while the scene runs.
  std::vector<engine::Light*> SpotLights;
  float TimeOfDay = 0;        // 0 <= value < 1440 (below 0 under a negative multiplier)
  float SunDirection = 170;   // degrees about the vertical axis
  float TimeMultiplier = 1;   // clock units per second of game time
  bool ControlLights = true;  // collect and tint the scene's other lights

  // Writes TimeOfDay to the preference "TimeOfDay".
  virtual void saveWatch();
  // Applies the lighting of day fraction `timePercent` (0 midnight .. 1).
  void UpdateLighting(float timePercent);

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroyed() override;
  void onApplicationQuit() override;

  void componentRemoved(engine::Component& component) override;

 private:
  engine::Environment* environment_ = nullptr;  // the scene's, found at start
};

}  // namespace game
