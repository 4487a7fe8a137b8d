#include "transport/transport.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <system_error>

#include "calls/call_context.h"
#include "platform/threads.h"

namespace IPC {
namespace {

// The descriptors travel in block order: each channel's eight, then the section and
// the disconnect event.
std::uint64_t sectionIndex(std::int32_t channelCount) {
  return static_cast<std::uint64_t>(channelCount) * kHandlesPerChannel;
}

std::unique_ptr<platform::Event> newEvent() {
  try {
    return std::make_unique<platform::Event>(platform::Event::Reset::Automatic);
  } catch (const std::system_error&) {
    return nullptr;
  }
}

std::unique_ptr<platform::Event> adoptEvent(int descriptor) {
  if (descriptor < 0) return nullptr;
  return std::make_unique<platform::Event>(platform::Event::Adopt{descriptor}, platform::Event::Reset::Automatic);
}

}  // namespace

Transport::Transport(TransportListener* listener, const Environment& environment)
    : listener_(listener), environment_(environment) {
  for (Channel& channel : channels_) {
    channel.incoming.setAllocator(environment_.allocateAssembly);
    channel.replyReader.setAllocator(environment_.allocateAssembly);
  }
}

Transport::~Transport() {
  Shutdown();
  section_.reset();
  if (serviceProcess_ >= 0) close(serviceProcess_);
  disconnectEvent_.reset();
}

bool Transport::Init(std::int32_t channelCount, std::int32_t ringSize, std::uint32_t serviceProcessId) {
  if (ready() || ringSize < kMinRingBytes || ringSize > kMaxRingBytes || channelCount < 1 ||
      channelCount > kMaxChannels || serviceProcessId == 0) {
    return false;
  }
  channelCount_ = channelCount;
  ringSize_ = ringSize;
  if (!closeEvent_.Reset()) return false;
  initialised_ = true;
  return true;
}

bool Transport::initRing(RingCommon& ring, std::int32_t channel, std::int32_t ringIndex,
                         std::unique_ptr<platform::Event> space, std::unique_ptr<platform::Event> data) {
  std::size_t offset = static_cast<std::size_t>(kRingsPerChannel * channel + ringIndex) * ringSize_;
  return ring.Init(std::move(space), std::move(data), section_->base() + offset, ringSize_);
}

bool Transport::CreateRings(std::int32_t channelCount, std::int32_t ringSize, std::uint32_t serviceProcessId,
                            HandleBlock& block, std::vector<int>& handOver) {
  if (!Init(channelCount, ringSize, serviceProcessId)) return false;
  serviceProcessId_.store(serviceProcessId, std::memory_order_release);
  serviceProcess_ = environment_.openProcess(serviceProcessId, ProcessAccess::Watch);
  if (serviceProcess_ < 0) return false;

  handOver.assign(sectionIndex(channelCount) + 2, -1);
  disconnectEvent_ = newEvent();
  if (!disconnectEvent_) return false;
  section_ = SharedSection::create(static_cast<std::size_t>(ringSize) * kRingsPerChannel * channelCount);
  if (!section_) return false;
  block.section = sectionIndex(channelCount);
  block.disconnectEvent = block.section + 1;
  handOver[block.section] = section_->descriptor();
  handOver[block.disconnectEvent] = disconnectEvent_->nativeHandle();

  for (std::int32_t i = 0; i < channelCount; ++i) {
    Channel& channel = channels_[i];
    RingCommon* rings[kRingsPerChannel] = {&channel.outgoing, &channel.replies, &channel.incoming,
                                           &channel.replyReader};
    for (std::int32_t k = 0; k < kRingsPerChannel; ++k) {
      auto data = newEvent();
      auto space = newEvent();
      if (!data || !space) return false;
      std::int32_t slot = dataHandleSlot(k);
      std::uint64_t index = static_cast<std::uint64_t>(i) * kHandlesPerChannel + slot;
      block.channels[i][slot] = index;
      block.channels[i][slot + 1] = index + 1;
      handOver[index] = data->nativeHandle();
      handOver[index + 1] = space->nativeHandle();
      if (!initRing(*rings[k], i, k, std::move(space), std::move(data))) return false;
    }
  }
  block.channelCount = channelCount;
  block.ringSize = ringSize;
  block.creatorProcessId = static_cast<std::uint32_t>(getpid());
  ready_.store(true, std::memory_order_release);
  return true;
}

bool Transport::OpenRings(const HandleBlock& block, ReceivedDescriptors& received) {
  if (!Init(block.channelCount, block.ringSize, block.creatorProcessId)) return false;
  serviceProcessId_.store(block.creatorProcessId, std::memory_order_release);
  disconnectEvent_ = adoptEvent(received.take(block.disconnectEvent));
  if (!disconnectEvent_) return false;
  serviceProcess_ = environment_.openProcess(block.creatorProcessId, ProcessAccess::Watch);
  if (serviceProcess_ < 0) return false;
  section_ = SharedSection::open(received.take(block.section),
                                 static_cast<std::size_t>(ringSize_) * kRingsPerChannel * channelCount_);
  if (!section_) return false;

  for (std::int32_t i = 0; i < channelCount_; ++i) {
    Channel& channel = channels_[i];
    RingCommon* rings[kRingsPerChannel] = {&channel.incoming, &channel.replyReader, &channel.outgoing,
                                           &channel.replies};
    for (std::int32_t k = 0; k < kRingsPerChannel; ++k) {
      std::int32_t slot = dataHandleSlot(k);
      auto data = adoptEvent(received.take(block.channels[i][slot]));
      auto space = adoptEvent(received.take(block.channels[i][slot + 1]));
      if (!data || !space || !initRing(*rings[k], i, k, std::move(space), std::move(data))) return false;
    }
  }
  ready_.store(true, std::memory_order_release);
  return true;
}

void Transport::StartWaits() {
  std::lock_guard guard(threadsLock_);
  if (waitsStarted_ || !ready()) return;
  waitsStarted_ = true;
  try {
    waits_.push_back(platform::startThread({"ZorvIpc watch"}, [this] { watchPeer(); }));
    for (std::int32_t i = 0; i < channelCount_; ++i) {
      waits_.push_back(
          platform::startThread({"ZorvIpc calls " + std::to_string(i)}, [this, i] { incomingCalls(i); }));
    }
  } catch (const std::system_error&) {
    closeEvent_.Set();  // the threads that did start end at once
    closing_.store(true, std::memory_order_release);
    closeThread_ = std::thread([this] { closeWork(); });
  }
}

std::uint8_t Transport::BeginCall(std::int32_t channel, CallContext& context) {
  if (closing() || !ready()) return 1;
  if (channel < 0 || channel >= channelCount_) return 4;
  Channel& entry = channels_[channel];
  std::unique_lock lock(entry.outgoingLock);
  if (!entry.outgoing.Begin(context.stream(), closeEvent_)) {
    checkWriter(entry.outgoing);
    return 1;
  }
  context.begun(*this, channel, std::move(lock), entry.outgoing);
  std::uint8_t kind = context.kind();
  context.stream().Byte(kind);
  return 0;
}

void Transport::checkWriter(const RingWriter& writer) {
  if (writer.peerFault()) StartClose();
}

void Transport::checkReader(const RingReader& reader) {
  if (reader.allocationFailed()) StartClose();
}

void Transport::StartClose() {
  std::lock_guard guard(threadsLock_);
  startCloseLocked();
}

void Transport::startCloseLocked() {
  if (closing_.exchange(true, std::memory_order_acq_rel)) return;
  closeEvent_.Set();
  if (initialised_) closeThread_ = std::thread([this] { closeWork(); });
}

void Transport::Shutdown() {
  std::thread work;
  {
    std::lock_guard guard(threadsLock_);
    if (!shutDown_.exchange(true, std::memory_order_acq_rel) && ready()) startCloseLocked();
    work = std::move(closeThread_);
  }
  if (!work.joinable()) return;
  // Destroyed from inside the listener's OnClose: the close work touches nothing
  // after that call returns.
  if (work.get_id() == std::this_thread::get_id()) {
    work.detach();
  } else {
    work.join();
  }
}

void Transport::watchPeer() {
  pollfd entries[3] = {{serviceProcess_, POLLIN, 0},
                       {disconnectEvent_->nativeHandle(), POLLIN, 0},
                       {closeEvent_.nativeHandle(), POLLIN, 0}};
  for (;;) {
    int ready = poll(entries, 3, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && entries[2].revents != 0) return;
    StartClose();  // the service ended or signalled, or the wait failed
    return;
  }
}

void Transport::incomingCalls(std::int32_t channel) {
  RingReader& reader = channels_[channel].incoming;
  while (!closing()) {
    if (!closeEvent_.Wait(*reader.dataEvent())) {
      StartClose();
      return;
    }
    std::uint8_t* message = nullptr;
    std::size_t length = 0;
    while (reader.Read(message, length)) handleIncoming(channel, message, length);
    checkReader(reader);
    reader.Release();
  }
}

void Transport::handleIncoming(std::int32_t channel, std::uint8_t* message, std::size_t length) {
  Stream incoming;
  incoming.Attach(message, static_cast<std::int32_t>(length), false);
  std::uint8_t kind = 0;
  if (!incoming.Byte(kind)) kind = 5;
  if (kind == 2) {
    Stream none;
    listener_->OnMessage(channel, incoming, none);
    return;
  }
  Channel& entry = channels_[channel];
  std::lock_guard guard(entry.repliesLock);
  Stream reply;
  if (!entry.replies.Begin(reply, closeEvent_)) {
    checkWriter(entry.replies);
    return;
  }
  std::uint8_t status = 1;
  reply.Byte(status);
  if (kind == 0) {
    std::uint8_t result = listener_->OnMessage(channel, incoming, reply);
    if (result != 0) {
      reply.Rewind();
      std::uint8_t failed = 3;
      reply.Byte(failed);
      reply.Byte(result);
    }
  }
  if (!entry.replies.Commit(reply, closeEvent_)) checkWriter(entry.replies);
}

void Transport::closeWork() {
  std::vector<std::thread> waits;
  {
    std::lock_guard guard(threadsLock_);
    waits = std::move(waits_);
  }
  for (std::thread& wait : waits) wait.join();
  if (disconnectEvent_) disconnectEvent_->set();
  // The listener may destroy this transport: nothing of it is touched afterwards.
  if (listener_) listener_->OnClose();
}

}  // namespace IPC
