#include <gtest/gtest.h>
#include <signal.h>

#include <future>
#include <string>

#include "seams.h"
#include "service_runner.h"
#include "zorv/reply_string.h"
#include "zorv/zorv_client.h"

namespace {

using namespace std::chrono_literals;
using ipc_test::eventually;

// A client of the test service, as the library's exports drive it.
class ZorvClientTest : public ::testing::Test {
 protected:
  void connect(const IPC::Environment& environment = IPC::Environment()) {
    runner.start();
    client = std::make_unique<zorv::ZorvClient>(environment);
    ASSERT_TRUE(client->Connect(false));
  }
  void send(std::string text) { client->toZorv(text); }

  // The next text the service sent, as ASCII; nothing when a close event or no
  // text comes within the timeout.
  std::optional<std::string> nextText(std::chrono::milliseconds timeout = 10s) {
    std::optional<std::string> text;
    eventually(
        [&] {
          std::uint16_t* message = nullptr;
          std::int32_t event = 0;
          std::int32_t kind = client->GetReply(&message, &event);
          if (kind == 1 && message) text = std::string(message, message + (*(reinterpret_cast<std::uint32_t*>(message) - 1) / 2 - 1));
          zorv::freeReplyString(message);
          return kind != 0;
        },
        timeout);
    return text;
  }

  // One close event is queued (and taken), and nothing after it.
  bool closedOnce() {
    std::int32_t event = -1;
    if (!eventually([&] { return client->GetReply(nullptr, &event) == 2; })) return false;
    return event == 0 && client->GetReply(nullptr, nullptr) == 0 && !client->IsConnected();
  }

  ipc_test::ServiceRunner runner;
  std::unique_ptr<zorv::ZorvClient> client;
};

TEST_F(ZorvClientTest, EchoesThroughRingsTheServiceMade) {
  IPC::Environment environment;
  environment.openProcess = ipc_test::openProcessWithoutHandOver;
  connect(environment);
  send("hello");
  EXPECT_EQ(nextText(), "hello");
  client->Disconnect();
  EXPECT_TRUE(closedOnce());
}

TEST_F(ZorvClientTest, AReadIndexPastTheRingClosesTheConnection) {
  connect();
  send("!bad-read-index");
  send("next");  // finds the bad index when it looks for space
  EXPECT_TRUE(closedOnce());
}

TEST_F(ZorvClientTest, AMessageTooLargeToAssembleClosesTheConnection) {
  IPC::Environment environment;
  environment.allocateAssembly = ipc_test::allocateAtMostOneMegabyte;
  connect(environment);
  send("!huge");
  EXPECT_TRUE(closedOnce());
}

TEST_F(ZorvClientTest, AKilledServiceFreesASendWaitingOnAFullRing) {
  connect();
  send("!stop-reading");
  auto blocked = std::async(std::launch::async, [&] { send(std::string(1 << 20, 'x')); });
  EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout) << "the ring is full";
  runner.kill();
  EXPECT_EQ(blocked.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(closedOnce());
}

TEST_F(ZorvClientTest, DisconnectFreesASendOnASilentService) {
  connect();
  auto blocked = std::async(std::launch::async, [&] { send("!hang"); });
  EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout) << "no answer comes";
  client->Disconnect();
  EXPECT_EQ(blocked.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(closedOnce());
}

TEST_F(ZorvClientTest, AMalformedChunkStopsOnlyItsRing) {
  connect();
  send("!malformed");
  EXPECT_EQ(nextText(), "still here") << "another channel still delivers";
  send("after");  // echoed on the stopped ring
  EXPECT_EQ(nextText(200ms), std::nullopt);
  EXPECT_TRUE(client->IsConnected());
}

}  // namespace
