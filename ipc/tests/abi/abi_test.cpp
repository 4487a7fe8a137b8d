#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <future>
#include <string>

#include "ZorvIpc.h"
#include "service_runner.h"
#include "testkit/library_fixture.h"
#include "testkit/traced_run.h"
#include "built_paths.h"
#include "platform/sanitizers.h"

namespace {

using namespace std::chrono_literals;
using ipc_test::eventually;

// The library as a host binds it, against the test service.
class ZorvIpcAbi : public testkit::LibraryFixture {
 protected:
  ZorvIpcAbi() : LibraryFixture(testkit::builtPath(ZORV_IPC_LIBRARY)) {}

  void SetUp() override {
    LibraryFixture::SetUp();
    connect = exported<decltype(&ZorvIpc_Connect)>("ZorvIpc_Connect");
    connectLoose = exported<decltype(&ZorvIpc_ConnectLoosePerms)>("ZorvIpc_ConnectLoosePerms");
    disconnect = exported<decltype(&ZorvIpc_Disconnect)>("ZorvIpc_Disconnect");
    destroy = exported<decltype(&ZorvIpc_Destroy)>("ZorvIpc_Destroy");
    setDebugLogging = exported<decltype(&ZorvIpc_SetEnableDebugLogging)>("ZorvIpc_SetEnableDebugLogging");
    isConnected = exported<decltype(&ZorvIpc_IsConnected)>("ZorvIpc_IsConnected");
    serverProcessId = exported<decltype(&ZorvIpc_GetServerProcessId)>("ZorvIpc_GetServerProcessId");
    send = exported<decltype(&ZorvIpc_Send)>("ZorvIpc_Send");
    getReply = exported<decltype(&ZorvIpc_GetReply)>("ZorvIpc_GetReply");
    freeReply = exported<decltype(&ZorvIpc_FreeReplyMessage)>("ZorvIpc_FreeReplyMessage");
    ASSERT_FALSE(HasFailure());
  }

  void TearDown() override {
    if (destroy) {
      setDebugLogging(false);
      destroy();
    }
    LibraryFixture::TearDown();
  }

  void connectToService() {
    runner.start();
    ASSERT_TRUE(connect());
  }

  // The next queued text, whole: its units and the length the string carries.
  struct Text {
    std::u16string units;
    std::uint32_t lengthField = 0;
  };
  std::optional<Text> popText() {
    ZorvIpcString message = nullptr;
    if (getReply(&message, nullptr) != ZorvIpc_ReplyText || !message) return std::nullopt;
    Text text;
    std::memcpy(&text.lengthField, reinterpret_cast<std::uint8_t*>(message) - 4, 4);
    text.units.assign(message, message + text.lengthField / 2);
    freeReply(message);
    return text;
  }
  // A text as the host sees it, its terminating zero included.
  static std::u16string withZero(std::u16string text) { return text + u'\0'; }

  ipc_test::ServiceRunner runner;
  decltype(&ZorvIpc_Connect) connect = nullptr;
  decltype(&ZorvIpc_ConnectLoosePerms) connectLoose = nullptr;
  decltype(&ZorvIpc_Disconnect) disconnect = nullptr;
  decltype(&ZorvIpc_Destroy) destroy = nullptr;
  decltype(&ZorvIpc_SetEnableDebugLogging) setDebugLogging = nullptr;
  decltype(&ZorvIpc_IsConnected) isConnected = nullptr;
  decltype(&ZorvIpc_GetServerProcessId) serverProcessId = nullptr;
  decltype(&ZorvIpc_Send) send = nullptr;
  decltype(&ZorvIpc_GetReply) getReply = nullptr;
  decltype(&ZorvIpc_FreeReplyMessage) freeReply = nullptr;
};

TEST_F(ZorvIpcAbi, AFreshClientHasNothingToReport) {
  ZorvIpcString message = reinterpret_cast<ZorvIpcString>(this);
  int32_t event = 5;
  EXPECT_EQ(getReply(&message, &event), ZorvIpc_ReplyNone);
  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(event, 0);
  EXPECT_EQ(serverProcessId(), 0u);
  EXPECT_FALSE(isConnected());
  freeReply(nullptr);
}

TEST_F(ZorvIpcAbi, WithoutAServiceConnectFailsAndNothingCloses) {
  EXPECT_FALSE(connect());
  EXPECT_FALSE(connectLoose());
  EXPECT_FALSE(isConnected());
  EXPECT_EQ(getReply(nullptr, nullptr), ZorvIpc_ReplyNone);
}

TEST_F(ZorvIpcAbi, SendsTextsAndPopsTheServicesTexts) {
  connectToService();
  EXPECT_TRUE(isConnected());
  EXPECT_EQ(serverProcessId(), static_cast<std::uint32_t>(runner.service().pid()));
  send("abc");
  auto text = popText();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->lengthField, 8u) << "a length of 4 units, the terminating zero included";
  EXPECT_EQ(text->units, withZero(u"abc"));
  EXPECT_EQ(getReply(nullptr, nullptr), ZorvIpc_ReplyNone);

  send("a\xFF" "b\xC3\xA9");
  EXPECT_EQ(popText()->units, withZero(u"a\uFFFDb\u00E9")) << "ill-formed UTF-8 becomes U+FFFD";

  send("!kind2 one way");
  std::optional<Text> oneWay;
  EXPECT_TRUE(eventually([&] { return (oneWay = popText()).has_value(); }));
  EXPECT_EQ(oneWay->units, withZero(u"one way"));

  send("dropped");
  EXPECT_EQ(getReply(nullptr, nullptr), ZorvIpc_ReplyText) << "a null message slot frees the text";
  EXPECT_EQ(getReply(nullptr, nullptr), ZorvIpc_ReplyNone);
}

TEST_F(ZorvIpcAbi, TextsTakeAsManySlotsAsTheirCallNeeds) {
  connectToService();
  for (auto [length, slots] : {std::pair{88, "slots 1"}, std::pair{100, "slots 2"}}) {
    std::string text(static_cast<std::size_t>(length), 'q');
    send(text.c_str());
    EXPECT_EQ(popText()->units.size(), static_cast<std::size_t>(length) + 1);
    send("!slots");
    auto report = popText();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->units, withZero(std::u16string(slots, slots + 7)));
  }
}

TEST_F(ZorvIpcAbi, AMegabyteTextGoesOutInChunksAndComesBackWhole) {
  connectToService();
  for (int round = 0; round < 2; ++round) {  // the second round wraps the rings
    std::string text(1 << 20, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 7 + round) % 26);
    send(text.c_str());
    auto echoed = popText();
    ASSERT_TRUE(echoed);
    ASSERT_EQ(echoed->units.size(), text.size() + 1);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), echoed->units.begin()));
  }
}

TEST_F(ZorvIpcAbi, CloseEventsComeBeforeTexts) {
  connectToService();
  send("one");
  send("two");
  disconnect();
  EXPECT_FALSE(isConnected());
  // Connecting again first finishes the old connection, whose close is then queued.
  ASSERT_TRUE(connect());
  int32_t event = -1;
  EXPECT_EQ(getReply(nullptr, &event), ZorvIpc_ReplyClosed);
  EXPECT_EQ(event, 0);
  EXPECT_EQ(popText()->units, withZero(u"one"));
  EXPECT_EQ(popText()->units, withZero(u"two"));
  EXPECT_EQ(getReply(nullptr, nullptr), ZorvIpc_ReplyNone);
}

TEST_F(ZorvIpcAbi, ConnectingWhileConnectedKeepsTheConnection) {
  connectToService();
  EXPECT_TRUE(connectLoose());
  EXPECT_TRUE(connect());
  send("still");
  EXPECT_EQ(popText()->units, withZero(u"still"));
  EXPECT_EQ(getReply(nullptr, nullptr), ZorvIpc_ReplyNone) << "no connection was closed";
}

TEST_F(ZorvIpcAbi, LooseModeConnects) {
  runner.start();
  EXPECT_TRUE(connectLoose());
  EXPECT_TRUE(isConnected());
}

TEST_F(ZorvIpcAbi, DisconnectReportsOneCloseEvent) {
  connectToService();
  disconnect();
  EXPECT_FALSE(isConnected());
  int32_t event = -1;
  EXPECT_TRUE(eventually([&] { return getReply(nullptr, &event) == ZorvIpc_ReplyClosed; }));
  EXPECT_EQ(event, 0);
  EXPECT_EQ(getReply(nullptr, nullptr), ZorvIpc_ReplyNone);
}

TEST_F(ZorvIpcAbi, AServiceKilledMidCallEndsTheCallAndTheConnection) {
  connectToService();
  auto blocked = std::async(std::launch::async, [&] { send("!hang"); });
  EXPECT_EQ(blocked.wait_for(50ms), std::future_status::timeout);
  runner.kill();
  EXPECT_EQ(blocked.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(eventually([&] { return !isConnected(); }));
  EXPECT_TRUE(eventually([&] { return getReply(nullptr, nullptr) == ZorvIpc_ReplyClosed; }));
  EXPECT_EQ(getReply(nullptr, nullptr), ZorvIpc_ReplyNone);
}

TEST_F(ZorvIpcAbi, DestroyDuringABlockedSendFreesTheClientWhenTheSendReturns) {
  connectToService();
  auto blocked = std::async(std::launch::async, [&] { send("!hang"); });
  EXPECT_EQ(blocked.wait_for(50ms), std::future_status::timeout);
  destroy();
  EXPECT_EQ(serverProcessId(), 0u) << "a fresh client";
  runner.kill();
  EXPECT_EQ(blocked.wait_for(10s), std::future_status::ready);
}

// The texts go to the debugger output, which only an attached debugger shows: each
// half runs in a child traced by the test.
TEST_F(ZorvIpcAbi, DebugTextsReachADebuggerOnlyWhileEnabled) {
  auto enabled = testkit::runTraced([&] {
    setDebugLogging(true);
    getReply(nullptr, nullptr);
    send("hi");
    destroy();
    destroy();
  });
  ASSERT_TRUE(enabled) << enabled.error();
  const std::string& shown = *enabled;
  EXPECT_NE(shown.find("ZorvClient: new ZorvClient "), std::string::npos) << shown;
  EXPECT_NE(shown.find("ZorvClient::toZorv \"hi\"\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ZorvClient: delete "), std::string::npos) << shown;
  EXPECT_NE(shown.find("ZorvClient::~ZorvClient\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ZorvClient: delete while freed\n"), std::string::npos) << shown;

  auto disabled = testkit::runTraced([&] {
    setDebugLogging(false);
    connect();
    destroy();
    destroy();
  });
  ASSERT_TRUE(disabled) << disabled.error();
  EXPECT_EQ(*disabled, "");
}

// A host that unloads the library right after connecting: the unload closes the
// connection and returns. Each try is a fresh process, as the hang this guards
// against depended on how far the connection's threads had started.
TEST(ZorvIpcUnload, UnloadingRightAfterConnectReturns) {
  ipc_test::ServiceRunner runner;
  runner.start();
  for (int attempt = 0; attempt < 20; ++attempt) {
    auto host = testkit::BackgroundProgram::start(
        {testkit::builtPath(ZORV_ENDING_HOST), testkit::builtPath(ZORV_IPC_LIBRARY), "unload"});
    ASSERT_TRUE(host) << host.error();
    auto ended = host->wait(5s);
    ASSERT_TRUE(ended) << "attempt " << attempt << ": the unload did not return within 5 s";
    EXPECT_EQ(ended->exitCode, 0) << "attempt " << attempt << ", signal " << ended->signal;
  }
}

// However a host with a live connection ends, the service sees the end at once: from
// the disconnect event after ZorvIpc_Disconnect, else from the end of the host's process
// (the handshake's sender), since nothing of the library runs at exit or unload.
TEST(ZorvIpcHostEnd, TheServiceSeesEachEndingOfAConnectedHost) {
  // Within a second; a sanitizer slows the service and the host many times over, so
  // its builds allow five.
  constexpr auto kSeenWithin = (KYX_ADDRESS_SANITIZER || KYX_THREAD_SANITIZER) ? 5s : 1s;
  struct Case {
    const char* ending;  // as ending_host.cpp names them
    bool killed;         // the host waits to be killed
    const char* seen;    // how the service saw the end
  };
  const Case cases[] = {
      {"return", false, "client-process"},   {"exit_thread", false, "client-process"},
      {"_exit", false, "client-process"},    {"wait", true, "client-process"},
      {"unload", false, "client-process"},   {"disconnect", true, "disconnect"},
  };
  ipc_test::ServiceRunner runner;
  testkit::BackgroundProgram& service = runner.start({"--report-ends"});
  for (const Case& c : cases) {
    auto host = testkit::BackgroundProgram::start(
        {testkit::builtPath(ZORV_ENDING_HOST), testkit::builtPath(ZORV_IPC_LIBRARY), c.ending});
    ASSERT_TRUE(host) << host.error();
    ASSERT_EQ(host->readLine(10s), "connected") << c.ending;
    const std::string expected = std::string("ended ") + c.seen;
    // A disconnect is seen while the host still runs; the other ends once it has gone.
    const bool disconnects = std::string_view(c.ending) == "disconnect";
    if (disconnects) {
      ASSERT_EQ(host->readLine(10s), "disconnected");
      EXPECT_EQ(service.readLine(kSeenWithin), expected);
    }
    if (c.killed) host->signal(SIGKILL);
    const auto ended = host->wait(10s);
    ASSERT_TRUE(ended) << c.ending;
    if (!c.killed) {
      EXPECT_EQ(ended->exitCode, 0) << c.ending;
    }
    if (!disconnects) {
      EXPECT_EQ(service.readLine(kSeenWithin), expected) << c.ending;
    }
  }
}

// A client that ends, and is reaped, while the service still holds after its reply is
// seen to end all the same: its process id, free again, must not leave the session
// waiting for ever.
TEST(ZorvIpcHostEnd, TheServiceSeesAClientReapedBeforeItsSessionStarts) {
  ipc_test::ServiceRunner runner;
  testkit::BackgroundProgram& service = runner.start({"--report-ends", "--hold-after-reply"});
  auto host = testkit::BackgroundProgram::start(
      {testkit::builtPath(ZORV_ENDING_HOST), testkit::builtPath(ZORV_IPC_LIBRARY), "return"});
  ASSERT_TRUE(host) << host.error();
  ASSERT_EQ(host->readLine(10s), "connected");
  const auto ended = host->wait(10s);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->exitCode, 0);
  service.signal(SIGUSR1);
  EXPECT_EQ(service.readLine(10s), "ended client-process");
}

}  // namespace
