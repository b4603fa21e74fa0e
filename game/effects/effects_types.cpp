#include "game/effects/effects_types.h"

#include "engine/core/reflection.h"
#include "game/effects/clsoe_stop_audio.h"

namespace game {

void registerEffectsTypes(engine::Registry& registry) {
  registry.add<ClsoeStopAudio>("ClsoeStopAudio")
      .field("a_source", &ClsoeStopAudio::a_source)
      .operation("MuteAudio", &ClsoeStopAudio::MuteAudio)
      .operation("UnMuteAudio", &ClsoeStopAudio::UnMuteAudio);
}

}  // namespace game
