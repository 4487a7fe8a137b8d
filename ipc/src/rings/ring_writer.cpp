#include "rings/ring_writer.h"

#include <algorithm>
#include <cstring>

#include "stream/stream.h"
#include "transport/close_event.h"

namespace IPC {

std::int32_t RingWriter::chunkSlots(std::int64_t payloadBytes, std::int32_t freeRun) {
  if (payloadBytes <= chunkPayloadBytes(1)) return 1;
  if (payloadBytes >= chunkPayloadBytes(freeRun)) return freeRun;
  return static_cast<std::int32_t>((payloadBytes + kChunkHeaderBytes - 1) / kSlotBytes + 1);
}

std::int32_t RingWriter::freeRun() {
  std::int32_t read = loadIndex(kReadIndexOffset);
  readSeen_ = read;
  if (read < 0 || read >= slotCount()) {
    peerFault_ = true;
    return -1;
  }
  if (write_ < read) return read - write_ - 1;
  return slotCount() - write_ - (read == 0 ? 1 : 0);
}

bool RingWriter::waitForSpace(CloseEvent& close) {
  for (;;) {
    std::int32_t run = freeRun();
    if (run < 0) return false;
    if (run > 0) {
      freeRun_ = run;
      return true;
    }
    if (!close.Wait(*spaceEvent())) return false;
  }
}

void RingWriter::publish(std::int32_t slots) {
  write_ += slots;
  if (write_ >= slotCount()) write_ = 0;
  publishIndex(kWriteIndexOffset, write_);
  dataEvent()->set();
  writePublished_ = write_;
}

bool RingWriter::Begin(Stream& stream, CloseEvent& close) {
  if (!header() || peerFault_ || !waitForSpace(close)) return false;
  stream.Attach(slot(write_) + kChunkHeaderBytes, static_cast<std::int32_t>(chunkPayloadBytes(freeRun_)), true);
  return true;
}

bool RingWriter::Commit(Stream& stream, CloseEvent& close) {
  if (!header() || peerFault_) return false;
  if (stream.data() != slot(write_) + kChunkHeaderBytes) return sendChunks(stream, close);
  std::int64_t length = stream.position();
  RingChunkHeader chunk{static_cast<std::uint32_t>(chunkSlots(length, freeRun_)), sequence_++, 0,
                        static_cast<std::uint32_t>(length)};
  std::memcpy(slot(write_), &chunk, sizeof(chunk));
  publish(static_cast<std::int32_t>(chunk.slotsUsed));
  return true;
}

bool RingWriter::sendChunks(const Stream& stream, CloseEvent& close) {
  const std::int64_t total = stream.position();
  const std::uint32_t sequence = sequence_++;
  std::int64_t sent = 0;
  for (;;) {
    std::int32_t slots = chunkSlots(total - sent, freeRun_);
    std::int64_t bytes = std::min(total - sent, chunkPayloadBytes(slots));
    RingChunkHeader chunk{static_cast<std::uint32_t>(slots), sequence, static_cast<std::uint32_t>(sent),
                          static_cast<std::uint32_t>(total)};
    std::memcpy(slot(write_), &chunk, sizeof(chunk));
    std::memcpy(slot(write_) + kChunkHeaderBytes, stream.data() + sent, static_cast<std::size_t>(bytes));
    publish(slots);
    sent += bytes;
    if (sent == total) return true;
    if (!waitForSpace(close)) return false;
  }
}

}  // namespace IPC
