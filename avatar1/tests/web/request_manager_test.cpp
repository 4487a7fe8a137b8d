#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "graph_server.h"
#include "log_capture.h"
#include "testkit/raw_http_server.h"
#include "transfer_limits_override.h"
#include "transfers.h"
#include "web/curl_globals.h"
#include "web/url_file_loader.h"

namespace avatar1_test {
namespace {

using kyxavatar::HttpStatus;
using Queue = Transfers::Queue;

class RequestManager : public ::testing::Test {
 protected:
  testkit::NginxServer& server = graphServer();
  Transfers transfers{graphServerCa()};
};

TEST_F(RequestManager, DeliversBodiesAndRefusesWhatItMustNotFollow) {
  const struct {
    std::string url;
    HttpStatus status;
    std::size_t size;
  } cases[] = {
      {server.httpsUrl("/hello.txt"), kyxavatar::kHttpSucceeded, 1000},
      {server.httpsUrl("/gzip/text.txt"), kyxavatar::kHttpSucceeded, 5000},  // decoded
      {server.httpsUrl("/missing"), kyxavatar::kHttpFailed, 0},
      {server.httpsUrl("/redirect-plain"), kyxavatar::kHttpFailed, 0},  // https never goes to http
      {"file:///etc/hostname", kyxavatar::kHttpFailed, 0},
  };
  for (const auto& c : cases) transfers.get(c.url);
  ASSERT_TRUE(transfers.pumpUntilDelivered());
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].url);
    EXPECT_EQ(transfers.delivered[i].status, cases[i].status);
    EXPECT_EQ(transfers.delivered[i].body.size(), cases[i].size);
  }
}

TEST_F(RequestManager, AFailedTransferLogsItsAddressWithoutTheQuery) {
  LogCapture log;
  transfers.get(server.httpsUrl("/missing?access_token=AB%3Asecret"), Queue::kQuery);
  ASSERT_TRUE(transfers.pumpUntilDelivered());
  EXPECT_EQ(transfers.delivered[0].status, kyxavatar::kHttpFailed);
  bool logged = false;
  for (const std::string& line : log.all()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    if (line.starts_with("httprequest::url file transfer failed uri: " + server.httpsUrl("/missing") + " error: "))
      logged = true;
  }
  EXPECT_TRUE(logged);
}

// Without the fixture's manager, so that the certificates are read anew.
TEST(RequestManagerTrust, AServerWhoseCaIsNotInTheBundleIsRefused) {
  testkit::NginxServer& server = graphServer();
  Transfers untrusting{""};
  untrusting.get(server.httpsUrl("/hello.txt"));
  ASSERT_TRUE(untrusting.pumpUntilDelivered());
  EXPECT_EQ(untrusting.delivered[0].status, kyxavatar::kHttpFailed);
}

TEST_F(RequestManager, ExactlySixtyFourWaitingQueriesAllFinish) {
  for (int i = 0; i < 64; ++i) transfers.get(server.httpsUrl("/hello.txt"), Queue::kQuery);
  for (int i = 0; i < 6; ++i) transfers.get(server.httpsUrl("/hello.txt"), Queue::kDownload);
  ASSERT_TRUE(transfers.pumpUntilDelivered());
  for (const auto& [id, delivery] : transfers.delivered) EXPECT_EQ(delivery.status, kyxavatar::kHttpSucceeded) << id;
}

TEST_F(RequestManager, StalledTransfersEndUnderTheirLimits) {
  TransferLimitsOverride limits([](kyxavatar::TransferLimits& l) {
    l.specificationTimeoutMs = 300;
    l.lowSpeedSeconds = 1;
  });
  auto stalled = testkit::RawHttpServer::start("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", true);
  ASSERT_TRUE(stalled);
  transfers.get((*stalled)->url("/spec"), Queue::kSpecification);  // the total time-out
  transfers.get((*stalled)->url("/file"), Queue::kDownload);       // the low-speed rule
  ASSERT_TRUE(transfers.pumpUntilDelivered(std::chrono::seconds(10)));
  EXPECT_EQ(transfers.delivered[0].status, kyxavatar::kHttpFailed);
  EXPECT_EQ(transfers.delivered[1].status, kyxavatar::kHttpFailed);
}

// The worker waits after each pass that leaves its tasks waiting. A transfer that ends
// inside a wait is delivered at the next poll, and then nothing is left in flight to end
// a further wait: that wait must return at once rather than sleep out its limit.
TEST_F(RequestManager, AWaitAfterADeliveryReturnsAtOnce) {
  constexpr int kLongWaitMs = 10000;
  for (int i = 0; i < 3; ++i) {
    transfers.get(server.httpsUrl("/hello.txt"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (transfers.delivered.size() < static_cast<std::size_t>(transfers.sent) &&
           std::chrono::steady_clock::now() < deadline) {
      transfers.manager->Poll();
      if (transfers.delivered.size() < static_cast<std::size_t>(transfers.sent))
        transfers.manager->Wait(kLongWaitMs);
    }
    ASSERT_EQ(transfers.delivered[i].status, kyxavatar::kHttpSucceeded);
    const auto before = std::chrono::steady_clock::now();
    transfers.manager->Wait(kLongWaitMs);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "transfer " << i;
  }
}

class Loader : public ::testing::Test {
 protected:
  testkit::NginxServer& server = graphServer();
  bool trusting = (kyxavatar::SetExtraTrustedCertificates(graphServerCa()), true);
  kyxavatar::UrlFileLoader loader;

  void finish(const kyxavatar::kyxHttpRequest& request, std::vector<float>* progress = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (request.status() == kyxavatar::kHttpInFlight && std::chrono::steady_clock::now() < deadline) {
      loader.Poll(5);
      if (progress) progress->push_back(request.progress());
    }
  }
};

TEST_F(Loader, SeventeenStartsRefillThePool) {
  EXPECT_EQ(loader.idleHandles(), 16u);
  std::vector<std::shared_ptr<kyxavatar::kyxHttpRequestLocal>> started;
  for (int i = 0; i < 15; ++i) started.push_back(loader.Start(server.httpsUrl("/hello.txt"), 0));
  EXPECT_EQ(loader.idleHandles(), 1u);
  started.push_back(loader.Start(server.httpsUrl("/hello.txt"), 0));
  EXPECT_EQ(loader.idleHandles(), 4u);
  started.push_back(loader.Start(server.httpsUrl("/hello.txt"), 0));
  EXPECT_EQ(loader.idleHandles(), 3u);
  for (const auto& request : started) EXPECT_EQ(request->status(), kyxavatar::kHttpInFlight);
  finish(*started.back());
  EXPECT_EQ(started.back()->status(), kyxavatar::kHttpSucceeded);
}

TEST_F(Loader, ProgressStaysUnknownWithoutASize) {
  std::vector<float> progress;
  const auto request = loader.Start(server.httpsUrl("/gzip/text.txt"), 0);
  finish(*request, &progress);
  EXPECT_EQ(request->status(), kyxavatar::kHttpSucceeded);
  for (float p : progress) EXPECT_EQ(p, -1.0f);

  const auto sized = loader.Start(server.httpsUrl("/hello.txt"), 0);
  finish(*sized);
  EXPECT_EQ(sized->progress(), 1.0f);
}

}  // namespace
}  // namespace avatar1_test
