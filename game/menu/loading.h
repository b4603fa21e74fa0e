#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Image;
class Object;
}  // namespace engine

namespace game {

// The loading overlay: its bar fills once per run of the application. The
// progress is process-wide, so a scene holding the overlay that loads again
// in the same run finds it full and hides the panel at once.
class Loading : public engine::Component {
 public:
  // Process-wide, for the life of the process.
  static inline float fillCount = 0;
  static inline bool isloading = true;
  static void resetProcessState() {
    fillCount = 0;
    isloading = true;
  }

  engine::Image* LoadingBar = nullptr;
  engine::Object* LoadingPanel = nullptr;
  std::int32_t katsayi = 40;  // fill speed, percent per second

  void LoadingFinish();

 protected:
  void onCreated() override;
  void onFrame() override;

 private:
  void hidePanel();
};

}  // namespace game
