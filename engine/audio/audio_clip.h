#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace engine {

// A sound as content. The model plays a clip by its length alone; the file is
// what a sound backend will decode.
struct AudioClip : Asset {
  std::string file;  // a WAV file under the content folder; may be empty for now
  float length = 0;  // seconds; a clip without a positive length never plays
};

}  // namespace engine
