#pragma once

#include <string_view>

#include "kits/ads/ad_network.h"

namespace kits {

// Reads an ad server's JSON answer to `order` into `answer` (everything but
// the image bytes); false with `problem` set when the answer is not JSON, an
// entry is missing, of the wrong type or a text over 200 bytes, or it names
// another unit or format.
// The image is a path on the same server ("/creatives/x.png"), nothing else.
bool readAdAnswer(std::string_view json, const AdOrder& order, AdAnswer& answer, std::string& imagePath,
                  std::string& problem);

}  // namespace kits
