#include "transport/transport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <vector>

#include "calls/call_serializer.h"
#include "calls/protocol.h"
#include "stream/stream.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

void put64(Bytes& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void putText(Bytes& out, std::string_view text) {
  put64(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

// This side of a connection, as the client is: it serves "toClient" and calls
// through whichever transport it holds.
class Side : public IPC::TransportListener, public IPC::Protocol {
 public:
  Side() {
    Register(std::make_shared<IPC::CallDeserializer>("toClient", [this](std::string& text) {
      std::lock_guard guard(lock);
      texts.push_back(text);
    }));
  }
  std::uint8_t OnMessage(std::int32_t, IPC::Stream& incoming, IPC::Stream& reply) override {
    return Dispatch(incoming, reply);
  }
  void OnClose() override {
    ++closes;
    if (destroyOnClose) exchangeTransport(nullptr);
  }
  void hold(std::shared_ptr<IPC::Transport> transport) { exchangeTransport(std::move(transport)); }
  std::vector<std::string> received() {
    std::lock_guard guard(lock);
    return texts;
  }

  std::mutex lock;
  std::vector<std::string> texts;
  std::atomic<int> closes{0};
  bool destroyOnClose = false;
};

// A transport that made the rings, and the other side's ends of them driven by hand.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    transport = std::make_shared<IPC::Transport>(&side, IPC::Environment());
    side.hold(transport);
    std::vector<int> handOver;
    ASSERT_TRUE(transport->CreateRings(3, 262144, static_cast<std::uint32_t>(getpid()), block, handOver));
    ASSERT_EQ(handOver.size(), 26u);
    for (int descriptor : handOver) peerDescriptors.push_back(fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    section = static_cast<std::uint8_t*>(
        mmap(nullptr, 3 * 4 * 262144, PROT_READ | PROT_WRITE, MAP_SHARED, peerDescriptors[block.section], 0));
    ASSERT_NE(section, MAP_FAILED);
    for (int channel = 0; channel < 3; ++channel) {
      // The other side reads rings 0 and 1 and writes rings 2 and 3.
      peer[channel].callsIn = ring<IPC::RingReader>(channel, 0);
      peer[channel].repliesIn = ring<IPC::RingReader>(channel, 1);
      peer[channel].callsOut = ring<IPC::RingWriter>(channel, 2);
      peer[channel].repliesOut = ring<IPC::RingWriter>(channel, 3);
    }
    ASSERT_TRUE(close.Reset());
  }
  void TearDown() override {
    side.hold(nullptr);
    transport.reset();
    munmap(section, 3 * 4 * 262144);
    for (int i = 0; i < 26; ++i) {
      // Events went to the peer rings; the section and disconnect event stay here.
      if (i == static_cast<int>(block.section) || i == static_cast<int>(block.disconnectEvent)) close_(i);
    }
  }
  void close_(int index) { ::close(peerDescriptors[index]); }

  template <class Ring>
  std::unique_ptr<Ring> ring(int channel, int k) {
    auto made = std::make_unique<Ring>();
    std::int32_t slot = IPC::dataHandleSlot(k);
    auto event = [&](int at) {
      return std::make_unique<platform::Event>(platform::Event::Adopt{peerDescriptors[channel * 8 + at]},
                                               platform::Event::Reset::Automatic);
    };
    EXPECT_TRUE(made->Init(event(slot + 1), event(slot), section + (4 * channel + k) * 262144, 262144));
    return made;
  }

  std::uint8_t* ringSlot(int channel, int k, int slot) { return section + (4 * channel + k) * 262144 + 256 + 128 * slot; }

  void writeRaw(int channel, const Bytes& message) {
    IPC::Stream stream;
    ASSERT_TRUE(peer[channel].callsOut->Begin(stream, close));
    std::memcpy(stream.Advance(static_cast<std::int32_t>(message.size() - 1)), message.data() + 1, message.size() - 1);
    ASSERT_TRUE(peer[channel].callsOut->Commit(stream, close));
  }
  void replyRaw(int channel, const Bytes& message) {
    IPC::Stream stream;
    ASSERT_TRUE(peer[channel].repliesOut->Begin(stream, close));
    std::memcpy(stream.Advance(static_cast<std::int32_t>(message.size() - 1)), message.data() + 1, message.size() - 1);
    stream.data()[0] = message[0];  // the mode, tagged or not
    ASSERT_TRUE(peer[channel].repliesOut->Commit(stream, close));
  }
  // The next message on a ring the other side reads, waiting for it.
  Bytes next(IPC::RingReader& reader) {
    std::uint8_t* data = nullptr;
    std::size_t length = 0;
    while (!reader.Read(data, length)) {
      reader.Release();
      if (!close.Wait(*reader.dataEvent())) return {};
    }
    return Bytes(data, data + length);
  }

  struct PeerChannel {
    std::unique_ptr<IPC::RingReader> callsIn, repliesIn;
    std::unique_ptr<IPC::RingWriter> callsOut, repliesOut;
  };

  Side side;
  std::shared_ptr<IPC::Transport> transport;
  IPC::HandleBlock block;
  std::vector<int> peerDescriptors;
  std::uint8_t* section = nullptr;
  PeerChannel peer[3];
  IPC::CloseEvent close;
};

Bytes toZorvCall(std::string_view text) {
  Bytes call{0, 0};
  putText(call, "toZorv");
  putText(call, text);
  return call;
}

Bytes successReply() {
  Bytes reply{0, 1};
  put64(reply, 0);
  put64(reply, 0);
  return reply;
}

TEST_F(TransportTest, ACallAndItsReplyHaveTheirByteLayout) {
  transport->StartWaits();
  IPC::CallSerializer toZorv;
  toZorv.Bind(&side, "toZorv", 0, nullptr);
  ASSERT_EQ(toZorv.channel(), 1);

  for (std::size_t length : {5u, 88u, 100u}) {
    SCOPED_TRACE(length);
    std::string text(length, 't');
    auto status = std::async(std::launch::async, [&] { return toZorv(text); });
    Bytes call = next(*peer[1].callsIn);
    EXPECT_EQ(call.size(), 24 + length);
    EXPECT_EQ(call, toZorvCall(text));
    Bytes reply = successReply();
    EXPECT_EQ(reply.size(), 18u);
    replyRaw(1, reply);
    EXPECT_EQ(status.get(), 0);
    peer[1].callsIn->Release();
  }
  IPC::RingChunkHeader header[3];
  std::memcpy(&header[0], ringSlot(1, 0, 0), 16);
  std::memcpy(&header[1], ringSlot(1, 0, 1), 16);
  std::memcpy(&header[2], ringSlot(1, 0, 2), 16);
  EXPECT_EQ(header[0].slotsUsed, 1u);
  EXPECT_EQ(header[0].total, 29u);
  EXPECT_EQ(header[1].slotsUsed, 1u) << "88 bytes of text make a message of 112 bytes";
  EXPECT_EQ(header[1].sequence, 1u);
  EXPECT_EQ(header[2].slotsUsed, 2u) << "100 bytes of text make a message of 124 bytes";
  EXPECT_EQ(header[2].total, 124u);
}

TEST_F(TransportTest, TheCallerChecksTheFormOfTheReply) {
  auto tagged = [] {
    Bytes reply{1, 1, 1, 8};
    put64(reply, 0);
    reply.push_back(8);
    put64(reply, 0);
    return reply;
  };
  auto oneValue = [] {
    Bytes reply{0, 1};
    put64(reply, 0);
    return reply;
  };
  struct Case {
    const char* name;
    Bytes reply;
    std::uint8_t status;
  };
  const Case cases[] = {
      {"success", successReply(), 0},
      {"tagged success", tagged(), 0},
      {"one value only", oneValue(), 2},
      {"callee found no such call", {0, 3, 3}, 3},
      {"callee refused the arguments", {0, 3, 2}, 2},
      {"failure without its status", {0, 3}, 6},
      {"unknown status", {0, 7}, 6},
  };
  transport->StartWaits();
  IPC::CallSerializer toZorv;
  toZorv.Bind(&side, "toZorv", 0, nullptr);
  for (const Case& c : cases) {
    std::string text = "x";
    auto status = std::async(std::launch::async, [&] { return toZorv(text); });
    next(*peer[1].callsIn);
    replyRaw(1, c.reply);
    EXPECT_EQ(status.get(), c.status) << c.name;
    peer[1].callsIn->Release();
  }
}

TEST_F(TransportTest, IncomingCallsAreAnsweredByKind) {
  auto call = [](std::uint8_t kind, std::string_view name, std::string_view text, Bytes extra = {}) {
    Bytes message{0, kind};
    putText(message, name);
    putText(message, text);
    message.insert(message.end(), extra.begin(), extra.end());
    return message;
  };
  Bytes cutString{0, 0};
  putText(cutString, "toClient");
  put64(cutString, 50);
  struct Case {
    const char* name;
    Bytes message;
    Bytes reply;  // empty: no reply
    bool runs;
  };
  const Case cases[] = {
      {"a call", call(0, "toClient", "a"), successReply(), true},
      {"a one-way call", call(2, "toClient", "b"), {}, true},
      {"kind 1", call(1, "toClient", "c"), {0, 1}, false},
      {"no kind byte", {0}, {0, 1}, false},
      {"no such call", call(0, "other", "d"), {0, 3, 3}, false},
      {"string past the end", cutString, {0, 3, 2}, false},
      {"bytes after the string", call(0, "toClient", "e", {9}), {0, 3, 2}, false},
  };
  transport->StartWaits();
  std::size_t ran = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeRaw(0, c.message);
    if (c.reply.empty()) {
      writeRaw(0, call(0, "toClient", "after"));  // answered, unlike the call before it
      EXPECT_EQ(next(*peer[0].repliesIn), successReply());
      ran += 2;
    } else {
      EXPECT_EQ(next(*peer[0].repliesIn), c.reply);
      ran += c.runs ? 1 : 0;
    }
    peer[0].repliesIn->Release();
    EXPECT_EQ(side.received().size(), ran);
  }
  EXPECT_EQ(side.received(), (std::vector<std::string>{"a", "b", "after"}));
}

TEST_F(TransportTest, CallsThatArriveTogetherRunInOrderAndAreReleasedTogether) {
  Bytes message{0, 2};
  putText(message, "toClient");
  for (const char* text : {"one", "two", "three"}) {
    Bytes call = message;
    putText(call, text);
    writeRaw(2, call);
  }
  transport->StartWaits();
  auto readIndex = [&] {
    return std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(section + (4 * 2 + 2) * 262144 + 128)).load();
  };
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (readIndex() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(readIndex(), 3) << "one release for the batch";
  EXPECT_EQ(side.received(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(TransportTest, ClosingSignalsTheDisconnectEventAfterTheListenerIsTold) {
  transport->StartWaits();
  platform::Event disconnect(platform::Event::Adopt{fcntl(peerDescriptors[block.disconnectEvent], F_DUPFD_CLOEXEC, 0)},
                             platform::Event::Reset::Automatic);
  transport->StartClose();
  transport->StartClose();
  transport->Shutdown();
  EXPECT_EQ(side.closes.load(), 1);
  EXPECT_TRUE(disconnect.wait(0ms));
  IPC::CallSerializer toZorv;
  toZorv.Bind(&side, "toZorv", 0, nullptr);
  std::string text = "late";
  EXPECT_EQ(toZorv(text), 1) << "a closed transport refuses calls";
}

TEST_F(TransportTest, TheServiceSignallingDisconnectClosesTheTransport) {
  transport->StartWaits();
  platform::Event disconnect(platform::Event::Adopt{fcntl(peerDescriptors[block.disconnectEvent], F_DUPFD_CLOEXEC, 0)},
                             platform::Event::Reset::Automatic);
  disconnect.set();
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (side.closes.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(side.closes.load(), 1);
  EXPECT_TRUE(transport->closing());
}

TEST_F(TransportTest, ATransportDestroyedFromItsOwnCloseIsFreedWithoutWaitingForItself) {
  transport->StartWaits();
  side.destroyOnClose = true;
  std::weak_ptr<IPC::Transport> watched = transport;
  transport->StartClose();
  transport.reset();  // the side's reference is the last
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!watched.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(side.closes.load(), 1);
}

TEST(TransportClose, RunsOnlyOnceInitialised) {
  Side side;
  {
    IPC::Transport idle(&side, IPC::Environment());
    idle.StartClose();
  }
  EXPECT_EQ(side.closes.load(), 0);
  {
    IPC::Transport failed(&side, IPC::Environment());
    ASSERT_TRUE(failed.Init(3, 262144, static_cast<std::uint32_t>(getpid())));
    failed.StartClose();
  }
  EXPECT_EQ(side.closes.load(), 1) << "freed only after its close work ran";
}

}  // namespace

namespace {

TEST(CallSerializer, AnswersWhyACallCouldNotBegin) {
  Side side;
  IPC::CallSerializer toZorv;
  toZorv.Bind(&side, "toZorv", 0, nullptr);
  std::string text = "x";
  EXPECT_EQ(toZorv(text), 5) << "no transport";
  auto transport = std::make_shared<IPC::Transport>(&side, IPC::Environment());
  side.hold(transport);
  EXPECT_EQ(toZorv(text), 1) << "not ready";
  IPC::HandleBlock block;
  std::vector<int> handOver;
  ASSERT_TRUE(transport->CreateRings(1, 4096, static_cast<std::uint32_t>(getpid()), block, handOver));
  EXPECT_EQ(toZorv(text), 4) << "channel 1 of a connection with one channel";
  side.hold(nullptr);
}

}  // namespace
