/*
 * These tests run the web client against small HTTP servers on the loopback interface and check
 * what a finished request reports: error, status and body. Requests are started from the test
 * thread and end on a worker, so a test waits for done() before it reads the results. Refused
 * addresses are the exception, since they are finished when the call returns. Servers are declared
 * before the client that uses them, so the client is destroyed first.
 */
#include "engine/web/web_client.h"

#include "engine/platform/platform.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/loopback_ports.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace engine;
using namespace std::chrono_literals;

// Polls instead of blocking, so a request that never ends fails the test after 20 seconds and does
// not hang it. The ASSERT leaves only this helper, and the calling test carries on after a
// failure.
void waitDone(const std::shared_ptr<const WebRequest>& request) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (!request->done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(request->done()) << request->url();
}

TEST(WebClient, PostsTheFormsFieldsAndReadsTheAnswer) {
  // The handler fills these on the server's thread, so they are declared before the server and
  // read only after the request is done.
  std::string recipient, note, contentType;
  testsupport::LoopbackHttpServer server([&](httplib::Server& s) {
    s.Post("/send", [&](const httplib::Request& req, httplib::Response& res) {
      recipient = req.get_param_value("recipient");
      note = req.get_param_value("note");
      contentType = req.get_header_value("Content-Type");
      res.set_content("queued", "text/plain");
    });
  });
  WebClient client;
  WebForm form;
  form.addField("recipient", "/topics/all");
  // The value holds characters with a meaning in form encoding. Sent raw, the & would end the
  // field after "a b" and the + would be read as a space.
  form.addField("note", "a b&c=d+é%");
  auto request = client.post(server.url("/send"), form);
  waitDone(request);
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->body(), "queued");
  EXPECT_EQ(recipient, "/topics/all");
  EXPECT_EQ(note, "a b&c=d+é%");
  EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
}

TEST(WebClient, AnErrorStatusIsItsCodeAndReasonWithTheBodyKept) {
  struct Case {
    int status;
    const char* error;
  };
  testsupport::LoopbackHttpServer server([](httplib::Server& s) {
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // matches[0] is the whole path, and matches[1] is the group with the digits.
      res.status = std::stoi(req.matches[1]);
      res.set_content("why", "text/plain");
    });
  });
  WebClient client;
  for (const Case& c : {Case{500, "500 Internal Server Error"}, Case{404, "404 Not Found"},
                        Case{400, "400 Bad Request"}, Case{503, "503 Service Unavailable"}}) {
    auto request = client.get(server.url("/status/" + std::to_string(c.status)));
    waitDone(request);
    EXPECT_EQ(request->error(), c.error);
    EXPECT_EQ(request->status(), c.status);
    EXPECT_EQ(request->body(), "why");
  }
  // Success is not limited to status 200.
  auto fine = client.get(server.url("/status/204"));
  waitDone(fine);
  EXPECT_TRUE(fine->succeeded()) << fine->error();
}

// With no server there is no HTTP answer, so the status stays 0 and the failure shows only in the
// error text.
TEST(WebClient, NoServerGivesTheConnectionError) {
  WebClient client;
  auto request = client.get("http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort()) + "/x");
  waitDone(request);
  EXPECT_FALSE(request->succeeded());
  EXPECT_FALSE(request->error().empty());
  EXPECT_EQ(request->status(), 0);
}

TEST(WebClient, ASlowServerEndsAtTheTimeout) {
  testsupport::LoopbackHttpServer server([](httplib::Server& s) {
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(1500ms);
      res.set_content("late", "text/plain");
    });
  });
  // The limit has to stay well below the handler's 1.5 s sleep, or the late answer would arrive in
  // time.
  WebClient client({.timeoutSeconds = 0.2f});
  auto request = client.get(server.url("/slow"));
  waitDone(request);
  EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
  EXPECT_TRUE(request->body().empty());
}

TEST(WebClient, AnAnswerOverTheCapIsRefused) {
  testsupport::LoopbackHttpServer server([](httplib::Server& s) {
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'x'), "text/plain");
    });
  });
  WebClient client({.maxBodyBytes = 100});
  auto request = client.get(server.url("/big"));
  waitDone(request);
  EXPECT_EQ(request->error(), "the answer is larger than 100 bytes");
  // An oversized answer is dropped whole, not cut to its first 100 bytes.
  EXPECT_TRUE(request->body().empty());
}

TEST(WebClient, OnlyHttpAndHttpsAddressesAreSent) {
  WebClient client;
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1", "", "http://",
                          "127.0.0.1:80/x", "javascript:alert(1)"}) {
    auto request = client.get(url);
    // There is no waitDone, because a refusal must already be complete when get returns.
    ASSERT_TRUE(request->done()) << url;  // refused on the spot
    EXPECT_EQ(request->error(), std::string("only http and https addresses are accepted: ") + url);
  }
  // The scheme is matched without regard to case. This only tests the address and sends nothing.
  EXPECT_TRUE(isWebAddress("HTTPS://example.test/x"));
}

TEST(WebClient, ARedirectToAnotherSchemeIsNotFollowed) {
  testsupport::LoopbackHttpServer server([](httplib::Server& s) {
    s.Get("/away",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
  });
  WebClient client;
  auto request = client.get(server.url("/away"));
  waitDone(request);
  EXPECT_FALSE(request->succeeded());
  // The target is a local file whose lines usually include "root:", so finding that text would
  // mean the redirect had been read from disk.
  EXPECT_EQ(request->body().find("root:"), std::string::npos);
}

TEST(WebClient, RequestsInFlightEndCancelledWithTheClient) {
  testsupport::LoopbackHttpServer server([](httplib::Server& s) {
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(300ms);
      res.set_content("late", "text/plain");
    });
  });
  // Declared outside the block because the request must remain readable after its client is gone.
  std::shared_ptr<const WebRequest> request;
  {
    WebClient client;
    request = client.get(server.url("/slow"));
    // Gives the request time to get under way, yet stays far below the handler's 300 ms so it is
    // still unanswered when the client is destroyed.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(untilDone(request).condition());  // a timed sequence would wait on
  }
  // Nothing waits here, so the client's destructor must have ended the request before it returned.
  ASSERT_TRUE(request->done());
  EXPECT_TRUE(untilDone(request).condition());
  EXPECT_EQ(request->error(), "cancelled");
}

TEST(WebClient, ManyRequestsAtOnceEachGetTheirOwnAnswer) {
  testsupport::LoopbackHttpServer server([](httplib::Server& s) {
    s.Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.matches[1], "text/plain");
    });
  });
  WebClient client;
  std::vector<std::shared_ptr<const WebRequest>> requests;
  for (int i = 0; i < 20; ++i) requests.push_back(client.get(server.url("/echo/" + std::to_string(i))));
  // Answers may arrive in any order. The index ties each request to the number it asked for, so a
  // mixed-up body shows.
  for (int i = 0; i < 20; ++i) {
    waitDone(requests[static_cast<std::size_t>(i)]);
    EXPECT_EQ(requests[static_cast<std::size_t>(i)]->body(), std::to_string(i));
  }
}

}  // namespace

namespace {

TEST(WebClient, ADoneListenerHearsTheEndOnceOnTheWorkerThread) {
  testsupport::LoopbackHttpServer server([](httplib::Server& s) {
    s.Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content("answer", "text/plain"); });
  });
  WebClient client;
  std::atomic<int> calls{0};
  // Starts as true so that the later false can only have been written by the listener.
  std::atomic<bool> onMainThread{true};
  std::string body;
  const auto main = std::this_thread::get_id();
  auto request = client.get(server.url("/x"), [&](const WebRequest& done) {
    body = done.body();
    onMainThread = std::this_thread::get_id() == main;
    // Counted last, so once the test sees the atomic change, the body written before it can be
    // read without a race.
    ++calls;
  });
  waitDone(request);
  // done() can become true before the listener has run to its end, so the count gets a wait of its
  // own.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (calls == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(onMainThread);
  EXPECT_EQ(body, "answer");
  // A refused address is heard at once, on the caller's thread.
  client.get("ftp://example.test/x", [&](const WebRequest& done) {
    EXPECT_FALSE(done.error().empty());
    onMainThread = std::this_thread::get_id() == main;
    ++calls;
  });
  // Checked without waiting, since the listener must have run inside the get call.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(onMainThread);
}

}  // namespace
