// Pose-stream packets as another process sends them, through the playback side: each
// input starts a playback on the receiving entity, feeds it, moves the service clock
// (which shows the pose of the playback time), sets delays, then stops it. The packets
// may name the receiver's packing, another skeleton's (retargeted) or none known.
#include <cstddef>
#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "streaming/streaming.h"
#include "stream_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::StreamWorld& world = fuzz::streamWorld();
  // The answer says whether anyone heard the start event; the playback is there either way.
  (void)world.streaming.playbackStart(world.receiver);
  std::size_t at = 0;
  while (at + 3 <= size) {
    const auto step = static_cast<fuzz::StreamStep>(data[at] % fuzz::kStreamSteps);
    const auto operand = static_cast<std::uint16_t>(data[at + 1] | data[at + 2] << 8);
    at += 3;
    switch (step) {
      case fuzz::StreamStep::Feed: {
        const std::size_t count = operand < size - at ? operand : size - at;
        (void)world.streaming.feed(world.receiver, data + at, count);
        at += count;
        break;
      }
      case fuzz::StreamStep::Advance:
        (void)world.streaming.preUpdate(static_cast<float>(operand) * 16e-6f);
        break;
      case fuzz::StreamStep::Delay:
        if (operand == 0x8000) {
          (void)world.streaming.setAutoPlaybackTimeDelay(world.receiver);
        } else {
          const std::int64_t delayUs = static_cast<std::int64_t>(static_cast<std::int16_t>(operand)) * 1000;
          (void)world.streaming.setPlaybackTimeDelay(world.receiver, delayUs);
        }
        break;
    }
  }
  kyxAvatar2StreamingPlaybackState state{};
  (void)world.streaming.getPlaybackState(world.receiver, state);
  (void)world.streaming.playbackStop(world.receiver);
  return 0;
}
