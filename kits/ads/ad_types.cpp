/*
 * Turns ad formats, errors and response details into text, and format names back into formats.
 */
#include "kits/ads/ad_types.h"

#include <algorithm>

namespace kits {

std::string_view formatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "";
}

// Tests the name against formatName for each format, so both directions share one set of names.
// `format` is left untouched when nothing matches.
bool formatFromName(std::string_view name, AdFormat& format) {
  for (const AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
    if (formatName(f) == name) {
      format = f;
      return true;
    }
  }
  return false;
}

// The comparison is exact and case-sensitive: adding "sport", "Sport", "sport" keeps the first
// two.
AdRequest& AdRequest::addKeyword(std::string keyword) {
  if (std::find(keywords_.begin(), keywords_.end(), keyword) == keywords_.end())
    keywords_.push_back(std::move(keyword));
  return *this;
}

std::string AdError::text() const {
  return "Code: " + std::to_string(static_cast<int>(code)) + ", Message: " + message;
}

std::string ResponseInfo::text() const {
  return "network: " + network + ", response id: " + responseId + ", unit: " + unitId;
}

}  // namespace kits
