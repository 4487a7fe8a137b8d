#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "rings/ring_reader.h"
#include "rings/ring_writer.h"
#include "system/environment.h"
#include "transport/close_event.h"
#include "transport/handle_block.h"
#include "transport/received_descriptors.h"
#include "transport/shared_section.h"
#include "transport/transport_listener.h"

namespace IPC {

class CallContext;

// One connection's traffic: channels of four rings each in a shared section, the
// watch on the service's process and on the disconnect event, and the threads that
// run incoming calls (one per channel, so a channel's calls run one at a time).
//
// Closing starts once, from whichever trigger comes first; the close work then
// runs on a thread of its own: it waits for the incoming-call threads, signals the
// disconnect event and tells the listener.
class Transport {
 public:
  Transport(TransportListener* listener, const Environment& environment);
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  ~Transport();

  bool Init(std::int32_t channelCount, std::int32_t ringSize, std::uint32_t serviceProcessId);
  // This side makes the rings; block receives their handles as indices into handOver,
  // the descriptors (still this transport's) that travel with the request.
  bool CreateRings(std::int32_t channelCount, std::int32_t ringSize, std::uint32_t serviceProcessId,
                   HandleBlock& block, std::vector<int>& handOver);
  // This side takes the rings the service made.
  bool OpenRings(const HandleBlock& block, ReceivedDescriptors& received);
  void StartWaits();
  // 0 with the channel's call lock held and a message begun in context; 1 when
  // closing or not ready, 4 for no such channel.
  std::uint8_t BeginCall(std::int32_t channel, CallContext& context);
  void StartClose();
  // Starts the close when it has not started and waits for the close work (unless
  // called from it). Runs again, harmlessly, when the transport is destroyed.
  void Shutdown();

  bool ready() const { return ready_.load(std::memory_order_acquire); }
  bool closing() const { return closing_.load(std::memory_order_acquire); }
  std::uint32_t serviceProcessId() const { return serviceProcessId_.load(std::memory_order_acquire); }
  CloseEvent& closeEvent() { return closeEvent_; }
  RingReader& replyReader(std::int32_t channel) { return channels_[channel].replyReader; }

  // A ring that failed because the other side broke its format closes the connection.
  void checkWriter(const RingWriter& writer);
  void checkReader(const RingReader& reader);

 private:
  struct Channel {
    RingWriter outgoing;  // this side's calls
    std::mutex outgoingLock;
    RingWriter replies;  // this side's answers to the other side's calls
    std::mutex repliesLock;
    RingReader incoming;  // the other side's calls
    RingReader replyReader;
  };

  // Ring k of channel i, in the section; the four roles sit on rings (0, 1, 2, 3)
  // on the creator's side and (2, 3, 0, 1) on the other.
  bool initRing(RingCommon& ring, std::int32_t channel, std::int32_t ringIndex,
                std::unique_ptr<platform::Event> space, std::unique_ptr<platform::Event> data);
  void startCloseLocked();
  void incomingCalls(std::int32_t channel);
  void handleIncoming(std::int32_t channel, std::uint8_t* message, std::size_t length);
  void watchPeer();
  void closeWork();

  TransportListener* listener_;
  Environment environment_;
  std::atomic<bool> ready_{false};
  std::atomic<std::uint32_t> serviceProcessId_{0};
  bool initialised_ = false;
  CloseEvent closeEvent_;
  std::int32_t channelCount_ = -1;
  std::int32_t ringSize_ = -1;
  std::atomic<bool> closing_{false};
  std::atomic<bool> shutDown_{false};
  std::unique_ptr<platform::Event> disconnectEvent_;
  int serviceProcess_ = -1;
  std::unique_ptr<SharedSection> section_;
  std::array<Channel, kMaxChannels> channels_;

  std::mutex threadsLock_;  // guards the threads below while they start and stop
  bool waitsStarted_ = false;
  std::vector<std::thread> waits_;
  std::thread closeThread_;
};

}  // namespace IPC
