/*
 * Tests HttpAdNetwork over real HTTP on loopback ports, against the real ad routes and against
 * small servers that fail, stall or send bad answers. Most loads go through OneLoad, which runs a
 * whole service until the completion comes and keeps the outcome for the test to read. The last
 * table checks only how request addresses are built and contacts no server.
 */
#include "kits/ads/http_ad_network.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "ad_test_support.h"
#include "kits/ads/ad_service.h"
#include "real_ad_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/loopback_ports.h"

namespace {

using namespace kits;
using namespace std::chrono_literals;
using adtest::Frames;
using adtest::Loaded;

using adtest::serverAt;

// Loads one interstitial, pumping frames; counts the frames run before the
// completion came (frames go on while the load is out: no pump waits on it).
struct OneLoad {
  Loaded loaded;
  int framesBeforeAnswer = 0;

  // Does all the work before it returns. The service and its frames are locals and end here, while
  // the results are members, because the completion writes through a pointer to loaded.
  explicit OneLoad(AdServiceSettings settings, const std::string& unit = "test-interstitial") {
    AdService service(HH_SOURCE_CONTENT, std::move(settings));
    Frames frames(service);
    service.loadInterstitial(unit, AdRequest().addKeyword("trucks"), loaded.interstitialDone());
    EXPECT_TRUE(frames.until([&] {
      // until() asks this before each frame, so the count equals the frames run. If the answer
      // comes in the third frame, three checks have counted and the fourth ends the wait.
      if (loaded.calls == 0) ++framesBeforeAnswer;
      return loaded.calls > 0;
    }));
    // Extra frames so that a second completion would show in loaded.calls.
    frames.frames(30);
  }
};

using RealServer = adtest::RealAdServer;

TEST(HttpAdNetwork, TheAdServerServesEachFormatWithItsCreative) {
  // Declared first so that it is destroyed last and outlives the service that sends it requests.
  RealServer server;
  AdService service(HH_SOURCE_CONTENT, serverAt(server.url()));
  Frames frames(service);
  Loaded interstitial, rewarded;
  service.loadInterstitial("test-interstitial", AdRequest().addKeyword("trucks"),
                           interstitial.interstitialDone());
  service.loadRewarded("test-rewarded", AdRequest(), rewarded.rewardedDone());
  auto banner = service.createBanner("test-banner", kStandardBanner, BannerPosition::Top);
  banner->load(AdRequest());
  // The banner has no completion to count, so its loaded state is polled instead.
  ASSERT_TRUE(frames.until([&] { return interstitial.calls && rewarded.calls && banner->loaded(); }));
  ASSERT_TRUE(interstitial.interstitial) << interstitial.error->text();
  ASSERT_TRUE(rewarded.rewarded) << rewarded.error->text();
  const InterstitialAd& ad = *interstitial.interstitial;
  EXPECT_EQ(ad.responseInfo().network, server.url());
  EXPECT_EQ(ad.responseInfo().unitId, "test-interstitial");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check;
  // the rest of the id is left open.
  EXPECT_EQ(ad.responseInfo().responseId.rfind("srv-", 0), 0u);
  EXPECT_EQ(ad.creative().width, 480);
  EXPECT_EQ(ad.creative().height, 320);
  // An ad from the server carries its image bytes and leaves the texture path empty, while the
  // test network names a texture. The check skips the first byte, which is not text.
  ASSERT_TRUE(ad.creative().png);
  EXPECT_EQ(ad.creative().png->substr(1, 3), "PNG");
  EXPECT_TRUE(ad.creative().texture.empty());
  EXPECT_EQ(rewarded.rewarded->reward().amount, 10);
  EXPECT_EQ(banner->creative().width, 320);
  EXPECT_EQ(banner->creative().height, 50);
  EXPECT_TRUE(banner->visible());
}

TEST(HttpAdNetwork, AnUnknownUnitIsTheServersRefusal) {
  RealServer server;
  const OneLoad load(serverAt(server.url()), "no-such-unit");
  EXPECT_EQ(load.loaded.calls, 1);
  ASSERT_TRUE(load.loaded.error);
  // A refusal by the server is told apart from a failed connection, which the next test expects as
  // NetworkError.
  EXPECT_EQ(load.loaded.error->code, AdError::InvalidRequest);
  EXPECT_EQ(load.loaded.error->message, "404 Not Found");
}

TEST(HttpAdNetwork, NoServerIsAConnectionError) {
  const OneLoad load(serverAt("http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort())));
  EXPECT_EQ(load.loaded.calls, 1);
  ASSERT_TRUE(load.loaded.error);
  EXPECT_EQ(load.loaded.error->code, AdError::NetworkError);
  // Only a part of the message is compared, so the test does not depend on its full wording.
  EXPECT_NE(load.loaded.error->message.find("connect"), std::string::npos) << load.loaded.error->message;
}

TEST(HttpAdNetwork, AServerErrorIsItsStatusLine) {
  testsupport::LoopbackHttpServer broken([](httplib::Server& s) {
    s.Get("/ads/interstitial", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
  });
  const OneLoad load(serverAt(broken.url()));
  EXPECT_EQ(load.loaded.calls, 1);
  ASSERT_TRUE(load.loaded.error);
  EXPECT_EQ(load.loaded.error->message, "500 Internal Server Error");
}

TEST(HttpAdNetwork, AServerSlowerThanTheTimeoutEndsInOneErrorWithoutHoldingAFrame) {
  testsupport::LoopbackHttpServer slow([](httplib::Server& s) {
    s.Get("/ads/interstitial", [](const httplib::Request&, httplib::Response& r) {
      // Five times the 0.3 s timeout set below, so the load has to end before this answer is sent.
      std::this_thread::sleep_for(1500ms);
      r.set_content("{}", "application/json");
    });
  });
  const OneLoad load(serverAt(slow.url(), 0.3f));
  EXPECT_EQ(load.loaded.calls, 1);
  ASSERT_TRUE(load.loaded.error);
  EXPECT_NE(load.loaded.error->message.find("timed out"), std::string::npos) << load.loaded.error->message;
  // Frames ran on through the 0.3 s timeout, a millisecond apart.
  EXPECT_GT(load.framesBeforeAnswer, 50);
}

struct Malformed {
  const char* name;
  std::string answer;    // the JSON body
  std::string image;     // what /creatives/x.png serves
  const char* expected;  // the error message, or how it starts
};

// The values go into the JSON without escaping, so callers must not pass quotes or backslashes.
std::string answerWith(const std::string& image, const std::string& unit = "test-interstitial") {
  return R"({"unit":")" + unit + R"(","format":"interstitial","responseId":"r1","headline":"h","image":")" +
         image + R"("})";
}

std::string smallPng() {
  // The length is given because the bytes contain zeros: without it the string would stop at the
  // first one, after 8 bytes instead of 24.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
  return png + std::string(20, '\0');
}

class MalformedAnswers : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedAnswers, EndInOneClearError) {
  const Malformed& c = GetParam();
  testsupport::LoopbackHttpServer bad([&](httplib::Server& s) {
    s.Get("/ads/interstitial", [&](const httplib::Request&, httplib::Response& r) {
      r.set_content(c.answer, "application/json");
    });
    s.Get("/creatives/x.png",
          [&](const httplib::Request&, httplib::Response& r) { r.set_content(c.image, "image/png"); });
  });
  AdServiceSettings settings = serverAt(bad.url());
  // Small limits let the table cross them cheaply: 2000 spaces push an answer past 1000 bytes, and
  // 6000 extra bytes push a creative past 5000.
  settings.http.maxAnswerBytes = 1000;
  settings.http.maxCreativeBytes = 5000;
  settings.http.maxCreativeSide = 1024;
  const OneLoad load(settings);
  EXPECT_EQ(load.loaded.calls, 1);
  ASSERT_TRUE(load.loaded.error) << "an ad came";
  // Compares only the start, since the message for invalid JSON goes on after the expected text.
  EXPECT_TRUE(load.loaded.error->message.starts_with(c.expected)) << load.loaded.error->message;
}

// Apart from noHeadline, which also has no image, each row breaks one thing. That row shows that
// the headline is reported first. The headline of 201 bytes is one past the limit. The address
// starting with two slashes also starts with one, so a check for a leading slash alone would let
// it through to another host. An oversized creative gives a message without the "Malformed ad
// answer" prefix that an oversized answer has.
INSTANTIATE_TEST_SUITE_P(
    FromTheServer, MalformedAnswers,
    testing::Values(
        Malformed{"notJson", "<html>", smallPng(), "Malformed ad answer: not JSON: "},
        Malformed{"notAnObject", "[1,2]", smallPng(), "Malformed ad answer: not a JSON object."},
        Malformed{"anotherUnit", answerWith("/creatives/x.png", "other"), smallPng(),
                  "Malformed ad answer: it is for unit \"other\" and format \"interstitial\"."},
        Malformed{"noHeadline", R"({"unit":"test-interstitial","format":"interstitial","responseId":"r"})",
                  smallPng(), "Malformed ad answer: \"headline\" is missing or not a string."},
        Malformed{"overlongHeadline",
                  R"({"unit":"test-interstitial","format":"interstitial","responseId":"r","headline":")" +
                      std::string(201, 'h') + R"(","image":"/creatives/x.png"})",
                  smallPng(), "Malformed ad answer: \"headline\" is longer than 200 bytes."},
        Malformed{"imageOnAnotherHost", answerWith("//elsewhere.example/x.png"), smallPng(),
                  "Malformed ad answer: \"image\" is not a path on the ad server."},
        Malformed{"imageAnAddress", answerWith("http://elsewhere.example/x.png"), smallPng(),
                  "Malformed ad answer: \"image\" is not a path on the ad server."},
        Malformed{"imageNotPng", answerWith("/creatives/x.png"), "GIF89a and more bytes here",
                  "Malformed ad answer: the creative is not a PNG image of at most 1024 pixels a side."},
        Malformed{"answerOverTheCap", answerWith("/creatives/x.png") + std::string(2000, ' '), smallPng(),
                  "Malformed ad answer: the answer is larger than 1000 bytes."},
        Malformed{"creativeOverTheCap", answerWith("/creatives/x.png"), smallPng() + std::string(6000, '\0'),
                  "the answer is larger than 5000 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct UrlCase {
  const char* unit;
  std::vector<std::string> keywords;
  const char* expected;
};

class AnswerAddresses : public testing::TestWithParam<UrlCase> {};

// Whatever a unit id or keyword holds stays one query value: it cannot add
// parameters or change the path.
TEST_P(AnswerAddresses, EncodeTheUnitAndKeywordsAsQueryValues) {
  // The address ends in a slash and the expected results have a single one before "ads", so
  // joining must not double it. Building the address sends no request.
  kits::HttpAdNetwork network({.serverUrl = "http://127.0.0.1:9/"});
  kits::AdOrder order{1, kits::AdFormat::Rewarded, GetParam().unit, {}};
  for (const std::string& keyword : GetParam().keywords) order.request.addKeyword(keyword);
  EXPECT_EQ(network.answerUrl(order), GetParam().expected);
}

// Keywords repeat the same parameter in the order they were added, and with none it is left out.
// Reserved characters are escaped: "a&unit=b" becomes "a%26unit%3Db", so the server sees one unit
// and not a second parameter. In the last row the slash, question mark and hash are escaped too,
// which keeps the path at /ads/rewarded.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerAddresses,
    testing::Values(
        UrlCase{"test-rewarded", {}, "http://127.0.0.1:9/ads/rewarded?unit=test-rewarded"},
        UrlCase{"u",
                {"trucks", "digging"},
                "http://127.0.0.1:9/ads/rewarded?unit=u&keyword=trucks&keyword=digging"},
        UrlCase{"a&unit=b", {"x,y"}, "http://127.0.0.1:9/ads/rewarded?unit=a%26unit%3Db&keyword=x%2Cy"},
        UrlCase{"../admin?x=1#f", {}, "http://127.0.0.1:9/ads/rewarded?unit=..%2Fadmin%3Fx%3D1%23f"}));

}  // namespace
