#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"

namespace game {

// Makes an object glow through the emission of its renderers' own material
// copies (the shared materials stay as they are).
class Highlight : public engine::Component {
 public:
  std::vector<engine::MeshRenderer*> renderers;
  engine::Color color{1, 1, 1, 1};
  // Each listed renderer's own material, in list order, gathered when created.
  std::vector<engine::MaterialInstance*> materials;

  void ToggleHighlight(bool val);

 protected:
  void onCreated() override;
};

}  // namespace game
