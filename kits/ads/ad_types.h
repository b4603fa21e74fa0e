#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kits {

enum class AdFormat : std::int32_t { Interstitial = 0, Rewarded = 1, Banner = 2 };

// "interstitial", "rewarded", "banner": the names the ad server uses.
std::string_view formatName(AdFormat format);
// False when `name` is none of them.
bool formatFromName(std::string_view name, AdFormat& format);

// What a load asks for beyond the unit id: keywords that describe the player's
// context. Each keyword is sent once, in the order added.
class AdRequest {
 public:
  AdRequest& addKeyword(std::string keyword);
  const std::vector<std::string>& keywords() const { return keywords_; }

 private:
  std::vector<std::string> keywords_;
};

// Why a load or a show failed. `text()` is the printable form for a log.
struct AdError {
  enum Code : std::int32_t {
    Internal = 0,
    InvalidRequest = 1,
    NetworkError = 2,
    NoFill = 3,
    MalformedAnswer = 4,
    NotReady = 5,
    AlreadyShown = 6,
    AnotherAdShowing = 7,
  };
  Code code = Internal;
  std::string message;

  // "Code: 3, Message: No fill."
  std::string text() const;
};

// Where an ad came from, for the log.
struct ResponseInfo {
  std::string network;     // "test" or the ad server's address
  std::string responseId;  // the answer's own id
  std::string unitId;

  // "network: test, response id: test-7, unit: unit-a"
  std::string text() const;
};

// What a rewarded ad's creative offers. The game may pay its own reward.
struct AdReward {
  std::string type;
  std::int32_t amount = 0;
};

// What an impression earned, in millionths of a currency unit.
struct AdValue {
  std::int64_t micros = 0;
  std::string currency;
};

// The picture and words of an ad. Creatives are data only: an image and
// texts, never anything that runs.
struct AdCreative {
  // A content-relative PNG of the test creatives, drawn by the overlay; empty
  // for an image that came from a server.
  std::string texture;
  // A server's PNG, checked (signature, size cap, dimensions) and drawn by
  // the overlay; null for the test network's creatives.
  std::shared_ptr<const std::string> png;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string headline;
};

// The seven anchor positions of a banner, by their numbers in scene files.
enum class BannerPosition : std::int32_t {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Centre = 6,
};

// The standard banner, in interface units of the reference resolution.
struct BannerSize {
  std::int32_t width = 320;
  std::int32_t height = 50;
};
inline constexpr BannerSize kStandardBanner{};

}  // namespace kits
