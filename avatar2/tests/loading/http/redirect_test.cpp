#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "log_capture.h"
#include "testkit/raw_http_server.h"
#include "testkit/scripted_http_server.h"
#include "transfer_harness.h"

namespace {

namespace http = avatar::http;
using namespace std::chrono_literals;
using testkit::Answer;

Answer redirectTo(int status, const std::string& location, std::chrono::milliseconds wait = 0ms) {
  return {{{wait, testkit::httpAnswer(status, "Location: " + location + "\r\n", "")}}, Answer::Then::KeepAlive};
}

Answer ok(std::string_view body = "landed") {
  return {{{0ms, testkit::httpAnswer(200, "", body)}}, Answer::Then::KeepAlive};
}

// The longest four attempts of one limit each may take, with the longest waits before
// the three retries and a pass of 50 ms of the clock in each.
std::chrono::nanoseconds fourAttempts(std::chrono::nanoseconds limit) {
  return 4 * limit + 4 * 2 * 50ms +
         std::chrono::milliseconds(http::retryDelayLimitMs(1) + http::retryDelayLimitMs(2) + http::retryDelayLimitMs(3));
}

// A redirect's next leg is a transfer of its own, with its own limit to begin: over https
// to a port that never answers, each attempt ends within its limit, where libcurl parked
// the leg behind a multiplexed connection without one.
TEST(Redirects, ALegThatNeverBeginsEndsWithinItsAttemptsLimit) {
  auto silent = testkit::RawHttpServer::start("", true);
  ASSERT_TRUE(silent) << silent.error();
  testkit::NginxServer& nginx = sharedServer();
  Transfers transfers(readText(nginx.caBundle()), 64);
  const std::string target = "https://127.0.0.1:" + std::to_string((*silent)->port()) + "/model.glb";
  for (int i = 0; i < 8; ++i) transfers.get(nginx.httpsUrl("/redirect?to=" + target), 0);
  // A pass every 50 ms of the clock: each attempt ends within one of its limit.
  ASSERT_TRUE(transfers.pumpWithClock(50ms, fourAttempts(http::Requester::kConnectTimeout),
                                      [&] { return transfers.delivered.size() == 8; }))
      << transfers.delivered.size() << " of 8 ended";
  for (const auto& [id, delivery] : transfers.delivered) EXPECT_EQ(delivery.state, http::Status::Failed) << id;
}

// One low-speed clock runs across an attempt's legs: eight hosts each answering a 302
// without a body only after a while (less than the low-speed time, after which libcurl
// started its rule again on every leg) fail the attempt once a whole window passed with
// fewer bytes than the rule asks.
TEST(Redirects, OneLowSpeedClockRunsAcrossTheLegsOfAnAttempt) {
  testkit::ScriptedHttpServer* self = nullptr;
  auto server = testkit::ScriptedHttpServer::start(9, [&](const testkit::SeenRequest& request) {
    if (request.host == 9) return ok();
    return redirectTo(302, self->url(request.host + 1, "/next.glb"), 1500ms);
  });
  ASSERT_TRUE(server) << server.error();
  self = server->get();
  LogCapture log;
  Transfers transfers;
  const auto id = transfers.send((*server)->url(1, "/first.glb"), "", "", http::RequestMethod::Get, 0, 30, 60);
  // The clock moves 50 ms a pass, faster than the legs' real waits: the low-speed time
  // may pass within any leg of an attempt.
  ASSERT_TRUE(transfers.pumpWithClock(50ms, fourAttempts(30s), [&] { return !transfers.delivered.empty(); }));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  const auto lines = log.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogCapture::Line& line) {
    return line.text.find("Operation too slow") != std::string::npos;
  }));
}

// A 3xx answer ends its leg at its headers: a redirect whose body never ends, on a
// connection kept alive, is not read (libcurl drained it for as long as it came).
TEST(Redirects, ARedirectsBodyIsNotRead) {
  auto server = testkit::ScriptedHttpServer::start(1, [&](const testkit::SeenRequest& request) {
    if (request.path() == "/final.glb") return ok();
    return Answer{{{0ms, "HTTP/1.1 302 Found\r\nLocation: /final.glb\r\nTransfer-Encoding: chunked\r\n\r\n"},
                   {0ms, "4000\r\n" + std::string(0x4000, 'r') + "\r\n"}},
                  Answer::Then::RepeatLast};
  });
  ASSERT_TRUE(server) << server.error();
  Transfers transfers;
  const auto id = transfers.get((*server)->url(1, "/moved.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.contains(id); }, 15s));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Succeeded);
  EXPECT_EQ(transfers.delivered.at(id).body, "landed");
}

// Relative redirects over one multiplexed https connection: each 302 ends its stream at
// its headers and the next leg goes on the same connection.
TEST(Redirects, RelativeRedirectsOverHttpsReachTheirTarget) {
  testkit::NginxServer& nginx = sharedServer();
  writeFile(nginx.root() / "avatar.glb", 5000);
  Transfers transfers(readText(nginx.caBundle()));
  for (int i = 0; i < 4; ++i) transfers.get(nginx.httpsUrl("/hop1.glb"));
  ASSERT_TRUE(transfers.pumpUntilDelivered(4));
  for (const auto& [id, delivery] : transfers.delivered) {
    EXPECT_EQ(delivery.state, http::Status::Succeeded) << id;
    EXPECT_EQ(delivery.body.size(), 5000u) << id;
  }
}

// The access token and a URL's user name and password go only to legs of the first
// URI's scheme, name and port.
TEST(Redirects, CredentialsReachOnlyTheFirstUrisHost) {
  testkit::ScriptedHttpServer* self = nullptr;
  auto server = testkit::ScriptedHttpServer::start(2, [&](const testkit::SeenRequest& request) {
    if (request.path() == "/start.glb") return redirectTo(302, self->url(2, "/away.glb"));
    if (request.path() == "/away.glb") return redirectTo(302, self->url(1, "/back.glb"));
    return ok();
  });
  ASSERT_TRUE(server) << server.error();
  self = server->get();
  struct Case {
    const char* name;
    std::string uri;
    std::string token;
    std::string firstAuthorization;
  };
  const std::string withUser = "http://someone:secret@127.0.0.1:" + std::to_string((*server)->port()) + "/start.glb";
  const Case cases[] = {
      {"token", (*server)->url(1, "/start.glb"), "t0ken", "Bearer t0ken"},
      {"user and password", withUser, "", "Basic c29tZW9uZTpzZWNyZXQ="},
  };
  for (const Case& c : cases) {
    const std::size_t before = (*server)->requests().size();
    Transfers transfers;
    const auto id = transfers.send(c.uri, c.token, "", http::RequestMethod::Get);
    ASSERT_TRUE(transfers.pumpUntilDelivered(1)) << c.name;
    EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Succeeded) << c.name;
    const auto seen = (*server)->requests();
    ASSERT_EQ(seen.size(), before + 3) << c.name;
    EXPECT_EQ(seen[before].header("authorization"), c.firstAuthorization) << c.name;
    EXPECT_EQ(seen[before + 1].host, 2) << c.name;
    EXPECT_EQ(seen[before + 1].header("authorization"), "") << c.name;
    if (!c.token.empty()) {
      EXPECT_EQ(seen[before + 2].header("authorization"), c.firstAuthorization) << c.name;
    }
  }
}

// A POST goes on as a GET without its body after 301, 302 and 303, and as the same POST
// after 307 and 308, as libcurl's following had it.
TEST(Redirects, EachCodeKeepsOrDropsThePostAsLibcurlDid) {
  auto server = testkit::ScriptedHttpServer::start(1, [&](const testkit::SeenRequest& request) {
    if (request.path() == "/landed") return ok();
    return redirectTo(std::stoi(request.path().substr(1)), "/landed");
  });
  ASSERT_TRUE(server) << server.error();
  struct Case {
    int status;
    const char* method;
    const char* body;
  };
  for (const Case& c : {Case{301, "GET", ""}, Case{302, "GET", ""}, Case{303, "GET", ""}, Case{307, "POST", "a=1"},
                        Case{308, "POST", "a=1"}}) {
    Transfers transfers;
    const auto id = transfers.send((*server)->url(1, "/" + std::to_string(c.status)), "", "a=1", http::RequestMethod::Post);
    ASSERT_TRUE(transfers.pumpUntilDelivered(1)) << c.status;
    EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Succeeded) << c.status;
    const testkit::SeenRequest landed = (*server)->requests().back();
    EXPECT_EQ(landed.path(), "/landed") << c.status;
    EXPECT_TRUE(landed.head.starts_with(std::string(c.method) + " ")) << c.status << ": " << landed.head;
    EXPECT_EQ(landed.body, c.body) << c.status;
    EXPECT_EQ(landed.header("user-agent"), "Quorvex") << c.status;
  }
}

}  // namespace
