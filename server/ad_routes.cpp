/*
 * Answers ad requests with JSON built from the catalogue and serves the creative images that this
 * JSON points to. An ad request passes its checks in a fixed order: format, unit parameter,
 * keywords, unit lookup, then whether the unit's format matches the path. The first failed check
 * ends the request with a JSON error. The handlers capture this, so the AdRoutes object must live
 * as long as the server can call them.
 */
#include "server/ad_routes.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace server {

namespace {

// Counted in bytes and applied to the unit and to each keyword: 100 bytes pass, 101 are refused.
constexpr std::size_t kMaxValueLength = 100;
constexpr std::size_t kMaxKeywords = 20;

void refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", reason}}.dump(), "application/json");
}

std::string headlineOf(kits::AdFormat format) {
  switch (format) {
    case kits::AdFormat::Interstitial:
      return "Heavy Haul test interstitial";
    case kits::AdFormat::Rewarded:
      return "Heavy Haul test rewarded ad";
    case kits::AdFormat::Banner:
      return "Heavy Haul test banner";
  }
  return "";
}

// Whether the request's keywords are few enough and each is present and short.
bool keywordsAcceptable(const httplib::Request& request) {
  // No keyword at all gives a count of 0 and passes, as keywords are optional. Repeated ones are
  // fetched by index, since a plain lookup gives just the first.
  const std::size_t count = request.get_param_value_count("keyword");
  if (count > kMaxKeywords) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string keyword = request.get_param_value("keyword", i);
    if (keyword.empty() || keyword.size() > kMaxValueLength) return false;
  }
  return true;
}

}  // namespace

void AdRoutes::addTo(httplib::Server& server) {
  server.Get(R"(/ads/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
    kits::AdFormat format;
    if (!kits::formatFromName(request.matches[1].str(), format))
      return refuse(response, 404, "unknown format");
    // Counting the parameter also catches repeats: ?unit=a&unit=b counts 2 and is refused rather
    // than one value being picked silently.
    if (request.params.count("unit") != 1) return refuse(response, 400, "expected one unit parameter");
    const std::string unit = request.get_param_value("unit");
    if (unit.empty() || unit.size() > kMaxValueLength) return refuse(response, 400, "malformed unit");
    if (!keywordsAcceptable(request)) return refuse(response, 400, "malformed keywords");
    kits::AdFormat unitFormat;
    if (!catalogue_.unitFormat(unit, unitFormat)) return refuse(response, 404, "unknown unit");
    if (unitFormat != format) return refuse(response, 400, "the unit is for another format");
    const std::string name(kits::formatName(format));
    // Dereferenced without a null check because the catalogue's constructor stores a creative
    // under the name of each format or throws. A new format must be added to its loading loop too.
    const AdCreativeFile& creative = *catalogue_.creative(name);
    nlohmann::json answer{
        {"unit", unit},
        {"format", name},
        {"responseId", "srv-" + std::to_string(++served_)},
        {"headline", headlineOf(format)},
        {"image", "/creatives/" + name + ".png"},
        {"width", creative.width},
        {"height", creative.height},
        {"value", {{"micros", 1000}, {"currency", "USD"}}},
    };
    // The reward field is present for the rewarded format alone, so clients must treat it as
    // optional.
    if (format == kits::AdFormat::Rewarded) answer["reward"] = {{"type", "coins"}, {"amount", 10}};
    response.set_content(answer.dump(), "application/json");
  });
  server.Get(R"(/creatives/([a-z]+)\.png)",
             [this](const httplib::Request& request, httplib::Response& response) {
               // The name is looked up among the creatives in memory; no file path is built from
               // the request.
               const AdCreativeFile* creative = catalogue_.creative(request.matches[1].str());
               if (!creative) return refuse(response, 404, "unknown creative");
               response.set_content(creative->png, "image/png");
             });
  const auto notAllowed = [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Allow", "GET, HEAD");
    refuse(response, 405, "only GET");
  };
  // These patterns are wider than the GET ones, so a POST to /ads/a/b gets 405 even though no GET
  // route matches that path.
  for (const char* pattern : {R"(/ads/.*)", R"(/creatives/.*)"}) {
    server.Post(pattern, notAllowed);
    server.Put(pattern, notAllowed);
    server.Patch(pattern, notAllowed);
    server.Delete(pattern, notAllowed);
  }
}

}  // namespace server
