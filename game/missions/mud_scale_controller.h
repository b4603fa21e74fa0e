#pragma once

#include "engine/core/component.h"

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

namespace game {

class BucketControl;

// A pile of mud, dug from or unloaded onto one step per bucket visit. Only the
// height (local y scale) of its visual changes. Each step writes the height
// the pile had before it and then moves `currentScale` on, so a visit shows
// the result of the visit before. A digging pile whose height has run out
// hides its own object at the next visit, for the rest of the scene run.
class MudScaleController : public engine::Component {
 public:
  engine::Object* mudGmj = nullptr;            // the pile's visual
  float reduceScaleRate = 0;                   // height taken or added per step
  engine::AudioSource* audioSource = nullptr;  // played once per step
  float currentScale = 0;                  // the height the next step writes; the visual's on the first frame
  float maxScale = 0;                      // a growing pile grows only while below this
  BucketControl* bucketControl = nullptr;  // the visiting bucket, set by it on each entry

  // One digging step: nothing is dug into a bucket that is not empty, or
  // without a visiting bucket.
  void ReduceScale();
  // One unloading step: nothing comes from an empty bucket, or without a
  // visiting bucket, nor onto a pile at its cap.
  void IncreaseScale();

 protected:
  void onFirstFrame() override;

 private:
  bool bucketIsEmpty() const;
  void writeHeightAndStep(float step);
};

}  // namespace game
