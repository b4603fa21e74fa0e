#include "server/ad_routes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The ad routes on a free loopback port, with a client to it.
class AdRoutesOnLoopback : public testing::Test {
 protected:
  AdRoutesOnLoopback() : catalogue_(HH_SOURCE_CONTENT), routes_(catalogue_) {
    routes_.addTo(server_);
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind() blocks until the server is stopped, so it needs a thread of its own.
    // Binding came first, so port_ is already known here.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }
  ~AdRoutesOnLoopback() override {
    // stop() makes listen_after_bind() return; without it join() would wait forever.
    client_.reset();
    server_.stop();
    thread_.join();
  }

  httplib::Client& client() { return *client_; }

 private:
  // Must stay declared before routes_, which is constructed from it.
  server::AdCatalogue catalogue_;
  server::AdRoutes routes_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(AdRoutesOnLoopback, AnswersEachUnitWithItsAdAndServesTheCreative) {
  for (const std::string format : {"interstitial", "rewarded", "banner"}) {
    SCOPED_TRACE(format);
    const auto answer =
        client().Get("/ads/" + format + "?unit=test-" + format + "&keyword=trucks&keyword=digging");
    // A Result is false when no response arrived, so this guards the dereferences below.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    const auto json = nlohmann::json::parse(answer->body);
    EXPECT_EQ(json["unit"], "test-" + format);
    EXPECT_EQ(json["format"], format);
    EXPECT_EQ(json.contains("reward"), format == "rewarded");
    // The image field is requested as it stands, so it has to be a path this same server answers.
    const auto image = client().Get(json["image"].get<std::string>());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
    // A PNG begins with a non-ASCII byte and then these three letters, hence the offset of 1.
    EXPECT_EQ(image->body.substr(1, 3), "PNG");
  }
}

struct BadInput {
  const char* name;
  const char* method;
  std::string path;
  int status;
};

// Each BadInput runs as its own test with a fresh fixture, so no case sees a server that an
// earlier one used.
class AdRoutesRefuse : public AdRoutesOnLoopback, public testing::WithParamInterface<BadInput> {};

TEST_P(AdRoutesRefuse, WithA4xxAndNothingOfTheAd) {
  const BadInput& c = GetParam();
  const std::string method = c.method;
  // Any method name other than these three is sent as DELETE.
  httplib::Result result = method == "GET"    ? client().Get(c.path)
                           : method == "POST" ? client().Post(c.path, "unit=test-banner", "text/plain")
                           : method == "PUT"  ? client().Put(c.path, "x", "text/plain")
                                              : client().Delete(c.path);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, c.status);
  EXPECT_EQ(result->body.find("image"), std::string::npos) << result->body;
  EXPECT_EQ(result->body.find("PNG"), std::string::npos);
}

const std::string kLongUnit(101, 'u');

// Starts with "&", so it must follow an existing parameter: a count of 2 gives
// "&keyword=k0&keyword=k1".
std::string manyKeywords(int count) {
  std::string query;
  for (int i = 0; i < count; ++i) query += "&keyword=k" + std::to_string(i);
  return query;
}

// The name field becomes part of the test's name, so it must be unique and use only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdRoutesRefuse,
    testing::Values(
        BadInput{"unknownUnit", "GET", "/ads/banner?unit=nobody", 404},
        BadInput{"noUnit", "GET", "/ads/banner", 400}, BadInput{"emptyUnit", "GET", "/ads/banner?unit=", 400},
        BadInput{"twoUnits", "GET", "/ads/banner?unit=test-banner&unit=test-rewarded", 400},
        BadInput{"overlongUnit", "GET", "/ads/banner?unit=" + kLongUnit, 400},
        BadInput{"unitOfAnotherFormat", "GET", "/ads/rewarded?unit=test-banner", 400},
        BadInput{"unknownFormat", "GET", "/ads/video?unit=test-banner", 404},
        BadInput{"emptyKeyword", "GET", "/ads/banner?unit=test-banner&keyword=a&keyword=", 400},
        BadInput{"tooManyKeywords", "GET", "/ads/banner?unit=test-banner" + manyKeywords(21), 400},
        BadInput{"unknownCreative", "GET", "/creatives/other.png", 404},
        BadInput{"creativeOutsideTheCatalogue", "GET", "/creatives/..%2F..%2Fads%2Fad_units.json", 404},
        BadInput{"post", "POST", "/ads/banner?unit=test-banner", 405},
        BadInput{"put", "PUT", "/ads/banner?unit=test-banner", 405},
        BadInput{"deleteCreative", "DELETE", "/creatives/banner.png", 405}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
