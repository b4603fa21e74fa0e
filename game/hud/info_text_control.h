#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace game {

struct InfoTextSO;

// The mission info panel: on its first frame it shows the description chosen
// by "SelectedLevelInt"; other components write hints into infoText and open
// the panel through OpenInfoImage().
class InfoTextControl : public engine::Component {
 public:
  engine::Text* infoText = nullptr;
  const InfoTextSO* info_sc_object = nullptr;
  engine::Object* infoTextImage = nullptr;
  engine::Object* openButton = nullptr;
  engine::Object* closeButton = nullptr;

  // Shows the panel's image and close control and hides the open control.
  void OpenInfoImage();

  std::int32_t shownDescription() const { return infoNum; }

 protected:
  // Reads "SelectedLevelInt" into infoNum and shows that description; an
  // index the asset does not hold is logged and leaves the text as it is.
  void onFirstFrame() override;

 private:
  std::int32_t infoNum = 0;
};

}  // namespace game
