/*
 * Checks what the manager makes of real answers and of servers that misbehave: which codes
 * succeed, which are retried, what is logged, and what certificates, tokens and redirects may do.
 * The fixture's tests load from a shared nginx server and compare the delivered result with the
 * log lines or with the server's access log. That log keeps growing across tests, so a count is
 * taken before the load and subtracted afterwards. The later tests use a raw server that holds its
 * connections open, to show that stalled attempts end and how many connections are made.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "log_capture.h"
#include "core/trusted_certificates.h"
#include "testkit/raw_http_server.h"
#include "transfer_harness.h"

namespace {

namespace http = avatar::http;

// Counts access log entries with the path between two spaces, as in a request line. The spaces
// keep a longer path or one with a query, such as "/hello.txt?1", from counting as "/hello.txt".
// The count covers the whole log, so callers compare two readings.
std::size_t requestsFor(const testkit::NginxServer& server, std::string_view path) {
  const auto log = server.accessLog();
  return std::count_if(log.begin(), log.end(), [&](const std::string& entry) {
    return entry.find(std::string(" ") + std::string(path) + " ") != std::string::npos;
  });
}

class ManagerTransfers : public ::testing::Test {
 protected:
  testkit::NginxServer& server = sharedServer();
  // Declared before transfers so that it captures lines from the manager's construction and is
  // destroyed only after the manager.
  LogCapture log;
  Transfers transfers{readText(server.caBundle())};
};

TEST_F(ManagerTransfers, JudgesEachAnswerByItsCode) {
  struct Case {
    const char* path;
    http::Status state;
    std::int64_t code;
    // Requests the server should see: 4 is the first try and three retries, 1 means the code is
    // final at once.
    std::size_t attempts;
    std::string body;
  };
  // 404 and 204 are tried again, 403 is not. A 204 counts as a failure although it is a 2xx code,
  // while 203 succeeds with its body.
  const Case cases[] = {
      {"/missing", http::Status::Failed, 404, 4, ""},
      {"/forbidden", http::Status::Failed, 403, 1, ""},
      {"/non-authoritative", http::Status::Succeeded, 203, 1, "two-oh-three"},
      {"/no-content", http::Status::Failed, 204, 4, ""},
      {"/hello.txt", http::Status::Succeeded, 200, 1, std::string(readText(server.root() / "hello.txt"))},
  };
  for (const Case& c : cases) {
    // A new harness for each case starts retryWaits at zero and keeps the ids and deliveries of
    // the cases apart.
    Transfers one(readText(server.caBundle()));
    const std::size_t before = requestsFor(server, c.path);
    const std::size_t logged = server.accessLog().size();
    const auto id = one.get(server.httpsUrl(c.path));
    ASSERT_TRUE(one.pumpUntilDelivered(1)) << c.path;
    // Without this wait the last attempt could be missing from the count below. For "/missing" it
    // asks for four entries more than before the load.
    server.accessLog(logged + c.attempts);  // nginx logs a request just after it answers
    const Delivery& delivery = one.delivered.at(id);
    EXPECT_EQ(delivery.state, c.state) << c.path;
    EXPECT_EQ(delivery.responseCode, c.code) << c.path;
    EXPECT_EQ(delivery.body, c.body) << c.path;
    EXPECT_EQ(requestsFor(server, c.path) - before, c.attempts) << c.path;
    // Each wait for a retry ended once the clock passed 2, 4 and then 8 seconds.
    EXPECT_EQ(one.retryWaits, c.attempts - 1) << c.path;
  }
}

TEST_F(ManagerTransfers, LogsTheTraceIdAndOnlyTheLengthOfTheUri) {
  const std::string url = server.httpsUrl("/missing");
  const auto id = transfers.get(url);
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  EXPECT_EQ(transfers.delivered.at(id).traceId, "abc123");
  const auto errors = log.texts(logger::Level::Error);
  ASSERT_FALSE(errors.empty());
  // The error gives the size of the URL in place of its text.
  EXPECT_NE(errors.back().find("url file transfer failed: http response code: 404\n uri_size: " +
                               std::to_string(url.size())),
            std::string::npos);
  EXPECT_NE(errors.back().find("trace-id: abc123"), std::string::npos);
  const auto infos = log.texts(logger::Level::Info);
  EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                          [](const std::string& t) { return t.find("url file transfer retrying") != std::string::npos; }),
            3);
  // The retry count is logged at Info for the first retry and at Warn for the third, the last one
  // allowed.
  EXPECT_TRUE(std::any_of(infos.begin(), infos.end(), [](const std::string& t) {
    return t.find("url file transfer retry: retry count 1 of 3") != std::string::npos;
  }));
  const auto warnings = log.texts(logger::Level::Warn);
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& t) {
    return t.find("url file transfer retry: retry count 3 of 3") != std::string::npos;
  }));
  for (const auto& line : log.lines()) {
    if (line.text.find("url file transfer") == std::string::npos) continue;
    // The colon matters: it leaves out the "retry:" lines only, so the "retrying" lines are still
    // checked for the URL.
    if (line.text.find("url file transfer retry:") != std::string::npos) continue;
    EXPECT_EQ(line.text.find(url), std::string::npos) << line.text;
  }
}

TEST_F(ManagerTransfers, WritesTheCompletedLineOnlyForCodesOtherThan200) {
  transfers.get(server.httpsUrl("/hello.txt"));
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  // Reads the log anew at each call, so the same lambda serves before and after the second load.
  const auto completions = [&] {
    std::vector<std::string> found;
    for (const std::string& text : log.texts(logger::Level::Warn))
      if (text.find("url file transfer complete") != std::string::npos) found.push_back(text);
    return found;
  };
  EXPECT_TRUE(completions().empty());
  transfers.get(server.httpsUrl("/non-authoritative"));
  // The argument is the total delivered by this harness, so 2 includes the load above.
  ASSERT_TRUE(transfers.pumpUntilDelivered(2));
  ASSERT_EQ(completions().size(), 1u);
  EXPECT_NE(completions()[0].find("url file transfer complete: http response code: 203"), std::string::npos);
}

TEST_F(ManagerTransfers, AGetAfterAPostWithATokenSendsNoAuthorization) {
  const auto post = transfers.send(server.httpsUrl("/auth"), "secret-token", "a=1", http::RequestMethod::Post);
  // The post must end before the get is queued, so that its handle is back in the pool and may be
  // used again with whatever was set on it.
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  const auto get = transfers.get(server.httpsUrl("/auth"));
  ASSERT_TRUE(transfers.pumpUntilDelivered(2));
  EXPECT_EQ(transfers.delivered.at(post).body, "Bearer secret-token|POST|Quorvex");
  // The answer echoes three fields parted by bars. The first and third are empty here, so neither
  // the token nor the post's other value was carried over.
  EXPECT_EQ(transfers.delivered.at(get).body, "|GET|");
  // Both handles were returned and the pool never had to grow.
  EXPECT_EQ(transfers.manager.pooledHandles(), http::Requester::kInitialHandles);
}

TEST_F(ManagerTransfers, TrustsOnlyItsOwnBundle) {
  Transfers builtIn(avatarSystem::trustedCertificates());
  EXPECT_GT(builtIn.manager.certificateCount(), 10u);
  EXPECT_EQ(transfers.manager.certificateCount(), 1u);
  const auto id = builtIn.get(server.httpsUrl("/hello.txt"));
  ASSERT_TRUE(builtIn.pumpUntilDelivered(1));
  EXPECT_EQ(builtIn.delivered.at(id).state, http::Status::Failed);
  // The server's certificate does not chain to the built-in set, so the TLS handshake fails and no
  // HTTP code is ever received.
  EXPECT_EQ(builtIn.delivered.at(id).responseCode, 0);
}

TEST_F(ManagerTransfers, RedirectsOfSecureRequestsStayOnTls) {
  const std::size_t before = requestsFor(server, "/hello.txt");
  const auto id = transfers.get(server.httpsUrl("/to-http"));
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  // The target was never requested: the load stops at the redirect instead of following it to
  // plain http.
  EXPECT_EQ(requestsFor(server, "/hello.txt"), before);
  // The same redirect works from an http URL, so the failure above comes from the change of scheme
  // and not from a broken target.
  const auto plain = transfers.get(server.httpUrl("/to-http"));
  ASSERT_TRUE(transfers.pumpUntilDelivered(2));
  EXPECT_EQ(transfers.delivered.at(plain).state, http::Status::Succeeded);
}

// A stall in the middle of a body ends the attempt at its time-out; it is retried.
TEST(ManagerBrokenServers, AStalledBodyEndsInFailure) {
  // The header announces 100 bytes, none follow, and the connection stays open, so only the
  // time-out of 300 given below can end an attempt.
  auto raw = testkit::RawHttpServer::start("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", true);
  ASSERT_TRUE(raw) << raw.error();
  Transfers transfers;
  const auto id = transfers.get((*raw)->url("/file.glb"), 300);
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  EXPECT_TRUE(transfers.delivered.at(id).body.empty());
  // One connection for each attempt: the first and three retries.
  EXPECT_EQ((*raw)->connections(), 4);
}

// libcurl parks transfers that wait for a multiplexed connection and runs no time-out
// for them; each attempt still ends within its limit to begin.
TEST(ManagerBrokenServers, SecureLoadsOfAHostThatNeverAnswersEachEndWithinTheirAttemptsLimits) {
  // Accepts connections but sends nothing, so a TLS handshake with it never finishes.
  auto raw = testkit::RawHttpServer::start("", true);
  ASSERT_TRUE(raw) << raw.error();
  Transfers transfers({}, 64);
  const std::string url = "https://127.0.0.1:" + std::to_string((*raw)->port()) + "/model.glb";
  for (int i = 0; i < 8; ++i) transfers.get(url, 0);
  // Four attempts, and the longest waits before the three retries.
  const auto limits = 4 * http::Requester::kConnectTimeout + std::chrono::milliseconds(http::retryDelayLimitMs(1) +
                                                                                        http::retryDelayLimitMs(2) +
                                                                                        http::retryDelayLimitMs(3));
  // A pass comes every 50 ms of the clock: each of the four attempts ends within one.
  const auto slack = std::chrono::milliseconds(4 * 2 * 50);
  // Runs on the harness's stepped clock. All eight must end within the limits of a single load, so
  // loads that took turns behind one handshake would be too late.
  ASSERT_TRUE(transfers.pumpWithClock(std::chrono::milliseconds(50), limits + slack,
                                      [&] { return transfers.delivered.size() == 8; }))
      << transfers.delivered.size() << " of 8 ended";
  for (const auto& [id, delivery] : transfers.delivered) {
    EXPECT_EQ(delivery.state, http::Status::Failed) << id;
    EXPECT_EQ(delivery.responseCode, 0) << id;
  }
}

// Over plain http no transfer waits for another's connection to multiplex.
TEST(ManagerBrokenServers, PlainLoadsOfAHostThatNeverAnswersEachOpenAConnection) {
  auto raw = testkit::RawHttpServer::start("", true);
  ASSERT_TRUE(raw) << raw.error();
  Transfers transfers({}, 64);
  for (int i = 0; i < 8; ++i) transfers.get((*raw)->url("/model.glb"), 0);
  // No load can finish here, so eight connections show that each transfer opened its own instead
  // of queuing behind the first.
  EXPECT_TRUE(transfers.pumpUntil([&] { return (*raw)->connections() == 8; }, std::chrono::seconds(10)))
      << (*raw)->connections();
}

}  // namespace
