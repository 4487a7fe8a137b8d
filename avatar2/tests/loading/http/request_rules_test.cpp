#include <gtest/gtest.h>

#include <string_view>

#include "loading/http/host_key.h"
#include "loading/http/manager.h"
#include "loading/http/redirect_target.h"
#include "loading/http/request.h"
#include "loading/http/requester.h"

namespace {

namespace http = avatar::http;

TEST(HeaderLine, NamesTheTraceAndContentTypeOnlyWhenWhole) {
  struct Case {
    std::string_view line, name, value;
  };
  const Case cases[] = {
      {"X-QVX-TRACE-ID: abc \r\n", "X-QVX-TRACE-ID", "abc"},
      {"x-qvx-trace: abc\r\n", "x-qvx-trace", "abc"},
      {": abc\r\n", "", ""},
      {"content-type:\r\n", "", ""},
      {"content-type:", "", ""},
      {"HTTP/1.1 200 OK\r\n", "", ""},
      {"content-type: model/gltf-binary\r\n", "content-type", "model/gltf-binary"},
      {"a: b: c\r\n", "a", "b: c"},
  };
  for (const Case& c : cases) {
    const http::HeaderField field = http::splitHeaderLine(c.line);
    EXPECT_EQ(field.name, c.name) << c.line;
    EXPECT_EQ(field.value, c.value) << c.line;
  }
}

TEST(HostKey, IsTheSchemeTheNameWithoutCaseAndThePort) {
  struct Case {
    std::string_view uri, host;
  };
  const Case cases[] = {
      {"HTTPS://Models.Example.COM/a.glb?x=1", "https://models.example.com:443"},
      {"http://models.example.com/b.glb", "http://models.example.com:80"},
      {"http://user:secret@models.example.com:8080/", "http://models.example.com:8080"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
      {"http://localhost:8080/", "http://localhost:8080"},
      {"not a url", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(http::hostKey(c.uri), c.host) << c.uri;
}

TEST(RedirectTarget, ResolvesRelativeLocationsKeepsTlsAndLeavesCredentialsAtTheFirstHost) {
  struct Case {
    std::string_view leg, location;
    bool secure;
    std::string_view uri;  // empty: refused
  };
  constexpr std::string_view kFirst = "http://a.example:80";
  const Case cases[] = {
      {"http://a.example/x/y.glb", "z.glb", false, "http://a.example/x/z.glb"},
      {"http://a.example/x/y.glb", "/p.glb?q=1", false, "http://a.example/p.glb?q=1"},
      {"http://a.example/x/y.glb", "//b.example/q.glb", false, "http://b.example/q.glb"},
      {"http://a.example/x/y.glb", "https://b.example/", false, "https://b.example/"},
      {"https://a.example/x/y.glb", "http://b.example/", true, ""},
      {"https://a.example/x/y.glb", "https://b.example/", true, "https://b.example/"},
      {"http://a.example/x/y.glb", "ftp://b.example/", false, ""},
      {"http://a.example/x/y.glb", "file:///etc/passwd", false, ""},
      {"http://u:p@a.example/x/y.glb", "z.glb", false, "http://u:p@a.example/x/z.glb"},
      {"http://a.example/x/y.glb", "http://u:p@b.example/", false, "http://b.example/"},
      {"http://a.example/x/y.glb", "/with space.glb", false, "http://a.example/with%20space.glb"},
  };
  for (const Case& c : cases) {
    const http::RedirectTarget target = http::redirectTarget(c.leg, c.location, c.secure, kFirst);
    EXPECT_EQ(target.result == CURLE_OK, !c.uri.empty()) << c.location;
    EXPECT_EQ(target.uri, c.uri) << c.location;
    EXPECT_EQ(target.host, http::hostKey(c.uri)) << c.location;
  }
  for (const std::int64_t code : {301, 302, 303}) EXPECT_TRUE(http::redirectDropsPost(code)) << code;
  for (const std::int64_t code : {300, 304, 307, 308}) EXPECT_FALSE(http::redirectDropsPost(code)) << code;
}

// The attempt's low-speed rule over windows of its low-speed time: 400 bytes every 25 s
// (which libcurl's rule let through, each 30 s holding one burst) is cut within two
// windows, 100 bytes a second never; only time in the rule's clock counts.
TEST(LowSpeedClock, CutsTooFewBytesInAWindowAndKeepsASteadyCrawl) {
  struct NoRoom final : http::BodyRoom {
    bool makeRoom(const std::string&) override { return false; }
  } noRoom;
  struct Case {
    const char* name;
    std::uint64_t bytes, everySeconds;
    bool cut;
  };
  for (const Case& c : {Case{"400 bytes every 25 s", 400, 25, true}, Case{"100 bytes a second", 100, 1, false}}) {
    http::BodyBudget budget(http::kBodyLimits);
    http::Request request("http://a.example/m.glb", "", "", {0, 30, 60, http::RequestMethod::Get}, {}, budget,
                          noRoom);
    request.beginAttempt(0);
    request.enterLeg(0, 1);
    std::string bytes(c.bytes, 'b');
    std::uint64_t cutAt = 0;
    for (std::uint64_t second = 0; second <= 120 && cutAt == 0; ++second) {
      if (second % c.everySeconds == 0) {
        ASSERT_EQ(http::Request::onBody(bytes.data(), 1, bytes.size(), &request), bytes.size()) << c.name;
      }
      request.tick(second * 1'000'000'000);
      if (request.tooSlow()) cutAt = second;
    }
    EXPECT_EQ(cutAt != 0, c.cut) << c.name;
    if (c.cut) {
      EXPECT_LE(cutAt, 60u) << c.name;
    }
    request.fail();
  }
}

TEST(RetryRule, SkipsTheCodesThatCannotChangeAndRetriesTheRest) {
  for (const std::int64_t code : {400, 401, 403, 410, 451, 505, 511}) EXPECT_FALSE(http::isRetryable(code)) << code;
  for (const std::int64_t code : {0, 200, 204, 206, 404, 408, 429, 500, 503, 504}) {
    EXPECT_TRUE(http::isRetryable(code)) << code;
  }
}

TEST(RetryRule, DelayLimitsDoubleUpToAMinute) {
  EXPECT_EQ(http::retryDelayLimitMs(1), 2000u);
  EXPECT_EQ(http::retryDelayLimitMs(2), 4000u);
  EXPECT_EQ(http::retryDelayLimitMs(3), 8000u);
  EXPECT_EQ(http::retryDelayLimitMs(6), 60000u);
  EXPECT_EQ(http::retryDelayLimitMs(200), 60000u);
}

TEST(RequestIds, StartAtOne) {
  http::Manager manager("", {}, 0);
  EXPECT_EQ(manager.request({}, "http://127.0.0.1:1/", "", "", 0, 0, 0, http::RequestMethod::Get), 1u);
  EXPECT_EQ(manager.request({}, "http://127.0.0.1:1/", "", "", 0, 0, 0, http::RequestMethod::Get), 2u);
}

TEST(Escape, PercentEncodesReservedCharacters) {
  http::Manager manager("", {}, 0);
  EXPECT_EQ(manager.escape("a b/{\"x\":1}"), "a%20b%2F%7B%22x%22%3A1%7D");
  EXPECT_EQ(manager.escape(""), "");
}

TEST(CertificateList, FindsNoneInTextWithoutCertificates) {
  const std::string_view garbage = "not a certificate";
  EXPECT_EQ(http::CertificateList(garbage).size(), 0u);
  EXPECT_EQ(http::CertificateList("").size(), 0u);
}

}  // namespace
