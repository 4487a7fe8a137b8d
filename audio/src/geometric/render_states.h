#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/layout/channel_layout.h"
#include "geometric/audio_block_io.h"
#include "platform/memory.h"
#include "platform/thread_pool.h"

namespace kyxa {

class GeometricAudioContext;

// Frees a render state on "KYXA Update" once the updates queued before it have run.
class RenderStateAsyncDeleter final : public ThreadPool::Job {
 public:
  RenderStateAsyncDeleter(GeometricAudioContext* owner, bool ofListener, std::uint32_t stateIndex)
      : context(owner), listener(ofListener), index(stateIndex) {
    priority = 1.0f;
  }
  void run() override;

  GeometricAudioContext* context;
  bool listener;
  std::uint32_t index;
};

// What the audio thread hands in for one source: its blocks summed to one channel.
struct SourceRenderState {
  explicit SourceRenderState(GeometricAudioContext* owner) : context(owner), deleter(owner, false, 0) {}

  // Sums the block's channels into the one-channel input and counts the write; a
  // block without samples only counts. False when the input cannot grow.
  bool writeInput(const AudioBlockIO& block);

  GeometricAudioContext* context;
  ChannelLayout layout;
  std::int32_t sourceId = -1;
  std::uint64_t progress = 0;
  std::uint64_t writeCount = 0;
  std::uint64_t blockLength = 0;
  AlignedArray<float> input;
  std::uint32_t poolIndex = 0;
  RenderStateAsyncDeleter deleter;
};

// What the renderer keeps for one listener; rendered only while ready.
struct ListenerRenderState {
  ListenerRenderState(GeometricAudioContext* owner, std::uint32_t index) : deleter(owner, true, index) {}

  ChannelLayout layout;
  std::atomic<std::uint8_t> ready{0};
  bool inUse = true;
  float load = 0.0f;  // share of the block's real-time duration the last read took
  RenderStateAsyncDeleter deleter;
};

}  // namespace kyxa
