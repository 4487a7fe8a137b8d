/*
 * Drives an HTTP manager through its scheduling: drawing handles from a pool, keeping the running
 * transfers under a limit, pausing, resuming and cancelling them, counting bodies and calling
 * back. The fixture's tests queue requests, then give the manager its passes through update or a
 * pump, since nothing is delivered between passes. Where order matters, setLimits comes before the
 * requests, because a request that has started is cancelled differently from one still waiting.
 * The last test builds its own managers, one without a network thread and one with it.
 */
#include <gtest/gtest.h>

#include "log_capture.h"
#include "testkit/raw_http_server.h"
#include "transfer_harness.h"

namespace {

namespace http = avatar::http;

class ManagerScheduling : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the pool and the counters start afresh. This
  // member must stay above transfers, whose initialiser reads the server's CA bundle.
  testkit::NginxServer& server = sharedServer();
  Transfers transfers{readText(server.caBundle()), 64};
};

TEST_F(ManagerScheduling, TheSeventeenthConcurrentStartRefillsThePool) {
  for (int i = 0; i < 17; ++i) transfers.get(server.httpsUrl("/hello.txt"));
  transfers.manager.update();
  // Sixteen starts drain the initial pool; the seventeenth finds it empty, adds kRefillHandles and
  // takes one of them.
  EXPECT_EQ(transfers.manager.pooledHandles(), http::Requester::kRefillHandles - 1);
  ASSERT_TRUE(transfers.pumpUntilDelivered(17));
  for (const auto& [id, delivery] : transfers.delivered) EXPECT_EQ(delivery.state, http::Status::Succeeded) << id;
  // Handles come back when transfers end and the pool does not shrink: 17 returned plus the
  // kRefillHandles - 1 left idle.
  EXPECT_EQ(transfers.manager.pooledHandles(), 17u + http::Requester::kRefillHandles - 1);
}

TEST_F(ManagerScheduling, LoweringTheLimitPausesTheLastStartedAndRaisingItResumesTheLastPaused) {
  writeFile(server.root() / "slower" / "long.bin", 1 << 20);
  writeFile(server.root() / "slow" / "short.bin", 96 << 10);
  ASSERT_TRUE(transfers.manager.setLimits(0, 0, 4));
  // The two 1 MiB bodies must outlast the 96 KiB ones: if either ended early, its free slot could
  // let the third finish too and break the last check.
  transfers.get(server.httpsUrl("/slower/long.bin"), 0);
  transfers.get(server.httpsUrl("/slower/long.bin"), 0);
  const auto third = transfers.get(server.httpsUrl("/slow/short.bin"), 0);
  const auto fourth = transfers.get(server.httpsUrl("/slow/short.bin"), 0);
  // libcurl pauses only transfers that have a connection: let all four get going.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(transfers.pumpUntil([&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300); }));
  EXPECT_EQ(transfers.manager.stats().activeRequests, 4u);
  ASSERT_TRUE(transfers.manager.setLimits(0, 0, 2));
  transfers.manager.update();
  EXPECT_EQ(transfers.manager.stats().activeRequests, 2u);
  // Paused transfers leave the active count but stay outstanding: 2 run, 2 wait, 4 in total.
  EXPECT_EQ(transfers.manager.stats().outstandingRequests, 4u);
  ASSERT_TRUE(transfers.manager.setLimits(0, 0, 3));
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.contains(fourth); }));
  EXPECT_EQ(transfers.delivered.at(fourth).state, http::Status::Succeeded);
  // Only one slot was added, and the fourth took it, so the third must still be waiting.
  EXPECT_FALSE(transfers.delivered.contains(third));
}

TEST_F(ManagerScheduling, CancelledRequestsAreDeliveredOnlyWhenTheyRan) {
  // With one slot the first request runs and the second is still queued when both are cancelled.
  ASSERT_TRUE(transfers.manager.setLimits(0, 0, 1));
  writeFile(server.root() / "slower" / "long.bin", 1 << 20);
  const auto running = transfers.get(server.httpUrl("/slower/long.bin"), 0);
  const auto pending = transfers.get(server.httpUrl("/slower/long.bin"), 0);
  transfers.manager.update();
  transfers.manager.cancel(pending);
  transfers.manager.cancel(running);
  transfers.manager.update();
  // The queued request vanishes without a callback; the one that ran reports Cancelled, with no
  // partial body.
  ASSERT_EQ(transfers.delivered.size(), 1u);
  EXPECT_EQ(transfers.delivered.at(running).state, http::Status::Cancelled);
  EXPECT_TRUE(transfers.delivered.at(running).body.empty());
  transfers.manager.update();
  EXPECT_EQ(transfers.manager.outstandingCount(), 0u);
  EXPECT_EQ(transfers.manager.pooledHandles(), http::Requester::kInitialHandles);
}

TEST_F(ManagerScheduling, CancelUriMatchesTheExactText) {
  ASSERT_TRUE(transfers.manager.setLimits(0, 0, 1));
  transfers.get(server.httpUrl("/hello.txt"));
  const auto other = transfers.get(server.httpUrl("/HELLO.txt"));
  transfers.get(server.httpUrl("/hello.txt"));
  transfers.manager.update();
  transfers.manager.cancelUri(server.httpUrl("/hello.txt"));
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.contains(other); }));
  // The two deliveries are the first request, cancelled while running, and the one in capitals,
  // which ends with its own 404. The third matched the text too but had never started.
  EXPECT_EQ(transfers.delivered.size(), 2u);
  EXPECT_EQ(transfers.delivered.at(other).responseCode, 404);
}

TEST_F(ManagerScheduling, StatisticsCountDeliveredBodies) {
  const auto idle = transfers.manager.stats();
  // One sum checks that four counters are zero.
  EXPECT_EQ(idle.downloadedBytes + idle.downloadBytesPerSecond + idle.outstandingRequests + idle.activeRequests, 0u);
  transfers.get(server.httpsUrl("/hello.txt"));
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  transfers.manager.update();
  const auto stats = transfers.manager.stats();
  EXPECT_EQ(stats.downloadedBytes, 1000u);
  EXPECT_EQ(stats.downloadBytesPerSecond, 0u);
  EXPECT_EQ(stats.outstandingRequests, 0u);
  EXPECT_EQ(stats.activeRequests, 0u);
}

TEST_F(ManagerScheduling, ACallbackMayQueueARequest) {
  std::vector<http::Status> states;
  http::Manager& manager = transfers.manager;
  const std::string url = server.httpUrl("/hello.txt");
  manager.request(
      [&](const std::shared_ptr<http::IRequest>&) {
        // Queued from inside a delivery, so the manager must accept new requests while it runs
        // callbacks. Only this inner callback fills states, which shows that the second request
        // ran to its end.
        manager.request([&](const std::shared_ptr<http::IRequest>& second) { states.push_back(second->state()); },
                        url, "", "", 10000, 0, 0, http::RequestMethod::Get);
      },
      url, "", "", 10000, 0, 0, http::RequestMethod::Get);
  ASSERT_TRUE(transfers.pumpUntil([&] { return !states.empty(); }));
  EXPECT_EQ(states[0], http::Status::Succeeded);
}

TEST(ManagerThread, DeliversOnItsOwnThreadAndWarnsWithoutOne) {
  LogCapture log;
  {
    http::Manager pumped("", {}, 0);
    EXPECT_FALSE(pumped.runsNetworkThread());
  }
  EXPECT_EQ(log.texts(logger::Level::Warn).size(), 1u);
  testkit::NginxServer& server = sharedServer();
  http::Manager manager("", {4, 0, 0}, 3000);
  EXPECT_TRUE(manager.runsNetworkThread());
  std::mutex mutex;
  std::condition_variable done;
  std::optional<http::Status> state;
  manager.request(
      [&](const std::shared_ptr<http::IRequest>& request) {
        std::lock_guard guard(mutex);
        state = request->state();
        // Notifying under the lock means the waiter cannot return, and so destroy the condition
        // variable, before notify_all is done.
        done.notify_all();
      },
      server.httpUrl("/hello.txt"), "", "", 10000, 0, 0, http::RequestMethod::Get);
  std::unique_lock guard(mutex);
  // Nothing here calls update, so the delivery can only come from the manager's own thread; hence
  // the mutex around state.
  ASSERT_TRUE(done.wait_for(guard, std::chrono::seconds(20), [&] { return state.has_value(); }));
  EXPECT_EQ(*state, http::Status::Succeeded);
}

}  // namespace
