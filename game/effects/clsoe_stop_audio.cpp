/*
 * A sequence started on the first frame waits, then fills the list that muting and unmuting both
 * walk. Until it has run, they work on the list already held.
 */
#include "game/effects/clsoe_stop_audio.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace game {

void ClsoeStopAudio::onFirstFrame() { startSequence(collectSources()); }

engine::Sequence ClsoeStopAudio::collectSources() {
  co_await engine::waitSeconds(2);
  const auto sources = scene().findAll<engine::AudioSource>();
  a_source.assign(sources.begin(), sources.end());
}

void ClsoeStopAudio::MuteAudio() { setCarriersActive(false); }

void ClsoeStopAudio::UnMuteAudio() { setCarriersActive(true); }

void ClsoeStopAudio::setCarriersActive(bool active) {
  // By index: the callbacks of a hidden or shown object may change the list.
  for (std::size_t i = 0; i < a_source.size(); ++i) {
    engine::AudioSource* source = a_source[i].get();
    // Destroyed sources read null; those still awaiting destruction, or whose object is, are
    // skipped too.
    if (!source || source->destroyPending() || source->object().destroyPending()) continue;
    source->object().setActive(active);
  }
}

}  // namespace game
