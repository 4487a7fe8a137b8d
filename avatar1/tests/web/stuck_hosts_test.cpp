#include <gtest/gtest.h>

#include <chrono>

#include "graph_server.h"
#include "log_capture.h"
#include "testkit/raw_http_server.h"
#include "transfer_limits_override.h"
#include "transfers.h"
#include "web/url_file_loader.h"

namespace avatar1_test {
namespace {

using Clock = std::chrono::steady_clock;

// libcurl holds a secure transfer back while another sets up a connection it could share,
// and no time-out of its own runs meanwhile: each attempt still ends within its limit,
// whether its first leg is held so or, after a secure first leg that began, its second.
TEST(StuckHosts, SecureLoadsOfAHostThatNeverAnswersEachEndWithinTheirConnectLimit) {
  constexpr long kConnectLimitMs = 1000;
  TransferLimitsOverride limits([](kyxavatar::TransferLimits& l) { l.connectTimeoutMs = kConnectLimitMs; });
  auto silent = testkit::RawHttpServer::start("", true);
  ASSERT_TRUE(silent);
  const std::string target = "https://127.0.0.1:" + std::to_string((*silent)->port()) + "/asset.mesh";
  kyxavatar::SetExtraTrustedCertificates(graphServerCa());
  const struct {
    const char* name;
    std::string url;
    std::string logged;  // the address its log lines name
  } cases[] = {
      {"straight", target, target},
      {"redirected", graphServer().httpsUrl("/redirect-to?to=" + target), graphServer().httpsUrl("/redirect-to")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    kyxavatar::UrlFileLoader loader;
    const auto started = Clock::now();
    std::vector<std::shared_ptr<kyxavatar::kyxHttpRequestLocal>> requests;
    for (int i = 0; i < 8; ++i) requests.push_back(loader.Start(c.url, 0));
    const auto ended = endTimes(loader, requests, started);
    for (std::size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i]->status(), kyxavatar::kHttpFailed) << i;
      EXPECT_LT(ended[i], std::chrono::milliseconds(kConnectLimitMs) + std::chrono::seconds(3)) << i;
    }
    bool timedOut = false;
    for (const std::string& line : log.all())
      timedOut = timedOut || line.starts_with("httprequest::url file transfer failed uri: " + c.logged +
                                              " error: Timeout was reached");
    EXPECT_TRUE(timedOut);
  }
}

// Plain http shares no connection without an upgrade: a second load of a host whose first
// answer stalls opens its own connection at once instead of waiting for the first.
TEST(StuckHosts, PlainLoadsOfOneHostDoNotWaitForEachOthersConnection) {
  auto stalling = testkit::RawHttpServer::start("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", true);
  ASSERT_TRUE(stalling);
  kyxavatar::UrlFileLoader loader;
  const auto first = loader.Start((*stalling)->url("/a.mesh"), 0);
  const auto second = loader.Start((*stalling)->url("/b.mesh"), 0);
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  while ((*stalling)->connections() < 2 && Clock::now() < deadline) loader.Poll(5);
  EXPECT_EQ((*stalling)->connections(), 2);
}

// Downloads of a host whose answers stall share the slots with another host's load, its
// name however spelt one host, so that the other load starts and ends in its own time;
// alone again, the host takes every slot.
TEST(StuckHosts, ASlowHostSharesDownloadSlotsWithOtherHosts) {
  auto slow = testkit::RawHttpServer::start("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", true);
  auto good = testkit::RawHttpServer::start("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false);
  ASSERT_TRUE(slow && good);
  Transfers transfers{""};
  const std::string port = std::to_string((*slow)->port());
  for (const char* prefix : {"http://localhost:", "HTTP://LOCALHOST:", "http://LocalHost:", "HTTP://localhost:"})
    transfers.get(prefix + port + "/slow.mesh");
  const int goodLoad = transfers.get((*good)->url("/good.mesh"));
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.contains(goodLoad); }, std::chrono::seconds(10)));
  EXPECT_EQ(transfers.delivered[goodLoad].status, kyxavatar::kHttpSucceeded);
  EXPECT_LE((*slow)->connections(), 3);
  transfers.pumpUntil([&] { return (*slow)->connections() >= 4; }, std::chrono::seconds(5));
  EXPECT_EQ((*slow)->connections(), 4);
}

}  // namespace
}  // namespace avatar1_test
