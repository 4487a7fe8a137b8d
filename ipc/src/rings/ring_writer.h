#pragma once

#include "rings/ring_common.h"

namespace IPC {

class CloseEvent;
class Stream;

// The writing end of a ring. A message that fits the free run is encoded straight
// into the slots; a longer one goes out in chunks as the reader releases slots.
// Waits for space end only by the space event or by the close event.
class RingWriter : public RingCommon {
 public:
  // Waits for a free run and attaches the stream to the payload of the slot at the
  // write index. False when the close event was set or the reader's index is bad.
  bool Begin(Stream& stream, CloseEvent& close);
  // Publishes the stream's message, in one chunk or, when it outgrew the free run,
  // in several.
  bool Commit(Stream& stream, CloseEvent& close);
  // Drops a begun message; nothing was published.
  void Cancel() {}

  // The reader published a read index outside the ring: the connection must close.
  bool peerFault() const { return peerFault_; }

  // Slots a chunk of payloadBytes takes out of a free run of freeRun slots.
  static std::int32_t chunkSlots(std::int64_t payloadBytes, std::int32_t freeRun);

 private:
  bool waitForSpace(CloseEvent& close);
  std::int32_t freeRun();  // -1 when the read index is outside the ring
  void publish(std::int32_t slots);
  bool sendChunks(const Stream& stream, CloseEvent& close);

  std::uint32_t sequence_ = 0;
  std::int32_t readSeen_ = 0;
  std::int32_t write_ = 0;
  std::int32_t writePublished_ = 0;
  std::int32_t freeRun_ = 0;
  bool peerFault_ = false;
};

}  // namespace IPC
