/*
 * Plays a clip on a temporary object made for it. The object carries a source and a small watcher
 * component, which checks late in each frame whether the source has fallen silent and then
 * destroys the object.
 */
#include "engine/audio/clip_at_point.h"

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Takes its object away once the source on it is silent.
class DestroyWhenSilent : public Component {
 protected:
  void onLateFrame() override {
    const AudioSource* source = object().find<AudioSource>();
    // A play() that was refused leaves the source silent, so it ends here too.
    if (!source || (!source->isPlaying() && source->oneShots().empty())) object().destroy();
  }
};

}  // namespace

AudioSource& playClipAtPoint(Scene& scene, const AudioClip& clip, Vec3 point, float volume) {
  Object& object = scene.createObject("Clip At Point");
  object.setPosition(point);
  auto& source = object.addComponent<AudioSource>();
  source.setClip(&clip);
  source.setVolume(volume);
  source.setSpatial(true);
  source.setLoop(false);
  source.play();
  object.addComponent<DestroyWhenSilent>();
  return source;
}

}  // namespace engine
