#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "connection/client.h"
#include "seams.h"
#include "service_runner.h"

namespace {

using namespace std::chrono_literals;
using ipc_test::eventually;
using ipc_test::ServiceRunner;

struct CloseCounter : IPC::ClientListener {
  void OnClientClose(IPC::Client&) override { ++closes; }
  std::atomic<int> closes{0};
};

enum Seam { None, NoHandOver, ForeignUser, Refused };

struct Case {
  const char* name;
  std::vector<std::string> service;  // empty: no service runs
  Seam seam;
  bool loose;
  std::int32_t result;
  int closes;  // close events of the attempt: 1 once rings were being set up
};

IPC::Environment environmentFor(Seam seam) {
  IPC::Environment environment;
  environment.timeouts.busyPipe = 300ms;
  environment.timeouts.transaction = 300ms;
  if (seam == NoHandOver) environment.openProcess = ipc_test::openProcessWithoutHandOver;
  if (seam == ForeignUser) environment.ownUserId = ipc_test::foreignUserId;
  if (seam == Refused) environment.connectSocket = ipc_test::connectRefused;
  return environment;
}

const std::vector<std::string> kDefault{"--status=0"};

const Case kCases[] = {
    {"rings made here", kDefault, None, false, 0, 1},
    {"rings made by the service", kDefault, NoHandOver, false, 0, 1},
    {"loose mode", kDefault, None, true, 0, 1},
    {"a busy service that frees up", {"--busy-for=100"}, None, false, 0, 1},
    {"no service", {}, None, false, 1, 0},
    {"busy throughout", {"--busy-for=5000"}, None, false, 1, 0},
    {"magic differs", {"--bad-magic"}, None, false, 2, 1},
    {"another receiver", {"--wrong-receiver"}, None, false, 2, 1},
    {"status 7", {"--status=7"}, None, false, 2, 1},
    {"empty answer", {"--empty-reply"}, None, false, 2, 1},
    {"hung up", {"--hang-up"}, None, false, 2, 1},
    {"both sent blocks", {"--same-block"}, None, false, 2, 1},
    {"neither sent a block", {"--same-block"}, NoHandOver, false, 2, 0},
    {"no answer in time", {"--stall"}, None, false, 3, 1},
    {"answer too long", {"--oversized-reply"}, None, false, 3, 1},
    {"status 1", {"--status=1"}, None, false, 4, 1},
    {"another user", kDefault, ForeignUser, false, 4, 0},
    {"another user, loose mode", kDefault, ForeignUser, true, 0, 1},
    {"status 3", {"--status=3"}, None, false, 5, 1},
    {"section without seals", {"--unsealed-section"}, NoHandOver, false, 5, 1},
    {"section too short", {"--short-section"}, NoHandOver, false, 5, 1},
    {"connecting refused", kDefault, Refused, false, 6, 0},
};

TEST(ClientConnect, EachServiceBehaviourGivesItsResult) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ServiceRunner runner;
    if (!c.service.empty()) runner.start(c.service);
    CloseCounter listener;
    {
      IPC::Client client(&listener, environmentFor(c.seam));
      EXPECT_EQ(client.Connect({"ZORV_IPC", c.loose}), c.result);
      EXPECT_EQ(client.IsConnected(), c.result == 0);
      if (c.result == 0) {
        EXPECT_EQ(client.ServerProcessId(), static_cast<std::uint32_t>(runner.service().pid()));
        client.Disconnect();
        EXPECT_FALSE(client.IsConnected());
      }
    }
    // The client's destruction waited for the close work.
    EXPECT_EQ(listener.closes.load(), c.closes);
  }
}

TEST(ClientConnect, ReplacesTheTransportOfAFailedAttempt) {
  ServiceRunner runner;
  CloseCounter listener;
  IPC::Client client(&listener, environmentFor(None));
  EXPECT_EQ(client.ServerProcessId(), 0u);
  EXPECT_EQ(client.Connect({"ZORV_IPC", false}), 1);
  EXPECT_EQ(listener.closes.load(), 0) << "an attempt that never set rings up closes nothing";

  runner.start({"--status=1"});
  EXPECT_EQ(client.Connect({"ZORV_IPC", false}), 4);
  EXPECT_TRUE(eventually([&] { return listener.closes.load() == 1; }));
  runner.kill();

  runner.start();
  EXPECT_EQ(client.Connect({"ZORV_IPC", false}), 0);
  EXPECT_EQ(client.ServerProcessId(), static_cast<std::uint32_t>(runner.service().pid()));
  EXPECT_EQ(listener.closes.load(), 1);
  runner.kill();
  EXPECT_TRUE(eventually([&] { return !client.IsConnected(); })) << "the service's end closes the connection";
  EXPECT_TRUE(eventually([&] { return listener.closes.load() == 2; }));
}

}  // namespace
