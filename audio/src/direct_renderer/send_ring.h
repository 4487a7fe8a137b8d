#pragma once

#include <cstdint>

namespace KyxHQ {

// An interleaved multichannel accumulation ring into which voices write their
// delayed sends and from which one reader drains them block by block.
struct SendRing {
  std::int32_t maxChannels = 0;
  std::int32_t channels = 0;
  std::int32_t length = 0;    // frames
  std::int32_t position = 0;  // frame where reading starts
  std::int32_t fill = 0;      // frames from position that hold pending data
  float* data = nullptr;      // maxChannels · length samples
  float* gains = nullptr;     // maxChannels current gains of the ramped writer

  SendRing() = default;
  SendRing(const SendRing&) = delete;
  SendRing& operator=(const SendRing&) = delete;
  ~SendRing() { release(); }

  // Zeroed storage of maxChannels x length; false when memory is short.
  bool construct(std::int32_t maxChannels, std::int32_t length);
  void release();
  // Re-interleaves the pending frames to n channels (ignored above maxChannels).
  void setChannels(std::int32_t n);
  // Adds up to count pending frames into output (one buffer, or for four channels
  // four planar buffers count samples apart), zeroes them and moves on.
  void readAndClear(float* output, std::int32_t count);
  // Adds count mono samples at `offset` frames past the read position, ramping the
  // per-channel gains from start to end; the ring's fill covers the written end.
  void writeRamped(const float* input, std::int32_t offset, const float* startGains, const float* endGains,
                   std::int32_t count);
  void clear();
};

}  // namespace KyxHQ
