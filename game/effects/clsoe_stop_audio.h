#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace game {

// Silences the scene for the finish screen by hiding the objects that carry
// its audio sources. The list set in the scene is replaced, 2 s of game time
// after this component's first frame, by every source on an object active in
// the scene at that moment.
class ClsoeStopAudio : public engine::Component {
 public:
  // Entries read null once their source is destroyed, so a list kept past a
  // destroy never reaches freed memory.
  std::vector<engine::AudioSourceRef> a_source;

  // Deactivates the object of every listed source, in order, with whatever
  // else it holds.
  void MuteAudio();
  // Activates those objects again.
  void UnMuteAudio();

 protected:
  void onFirstFrame() override;

 private:
  engine::Sequence collectSources();
  void setCarriersActive(bool active);
};

}  // namespace game
