// A fuzzed ad server answer read as the HTTP ad network reads it: either an
// ad whose image is a path on the same server, or a problem named; and the
// same bytes read as a creative's PNG header.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kits/ads/ad_answer.h"
#include "kits/ads/png_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const kits::AdFormat format : {kits::AdFormat::Interstitial, kits::AdFormat::Rewarded}) {
    const kits::AdOrder order{1, format, "test-unit", {}};
    kits::AdAnswer answer;
    std::string image, problem;
    if (kits::readAdAnswer(text, order, answer, image, problem)) {
      if (image.size() < 2 || image[0] != '/' || image[1] == '/') std::abort();
      if (answer.response.unitId != "test-unit" || answer.reward.amount < 0) std::abort();
    } else if (problem.empty()) {
      std::abort();
    }
  }
  kits::PngSize png;
  if (kits::readPngSize(text, png, 2048) &&
      (png.width < 1 || png.height < 1 || png.width > 2048 || png.height > 2048))
    std::abort();
  return 0;
}
