/*
 * Switches the emission of material copies that are gathered once, at creation.
 */
#include "game/player/highlight.h"

namespace game {

void Highlight::onCreated() {
  materials.clear();
  // Null renderers are skipped, so positions in the two lists can differ.
  for (engine::MeshRenderer* renderer : renderers)
    if (renderer) materials.push_back(&renderer->ownMaterial());
}

void Highlight::ToggleHighlight(bool val) {
  for (engine::MaterialInstance* material : materials) {
    if (val) {
      material->enableKeyword(engine::MaterialInstance::emissionKeyword);
      // Written at each switch-on, so a changed color shows from then on.
      material->setColor(engine::MaterialInstance::emissionColor, color);
    } else {
      material->disableKeyword(engine::MaterialInstance::emissionKeyword);
    }
  }
}

}  // namespace game
