#pragma once

#include <array>
#include <cstdint>

namespace IPC {

inline constexpr std::int32_t kMaxChannels = 3;
inline constexpr std::int32_t kRingsPerChannel = 4;
inline constexpr std::int32_t kHandlesPerChannel = 8;
inline constexpr std::int32_t kMinRingBytes = 256;
inline constexpr std::int32_t kMaxRingBytes = 1048576;

// The handles of a connection's rings, handed from the side that made them to the
// other. On the wire each handle is the index of its descriptor among those that
// travel with the message, in the order of the block.
struct HandleBlock {
  std::uint32_t creatorProcessId = 0;
  std::int32_t channelCount = 0;
  std::int32_t ringSize = 0;
  // Per channel: ring 2 data, ring 2 space, ring 3 data, ring 3 space, ring 0 data,
  // ring 0 space, ring 1 data, ring 1 space.
  std::array<std::array<std::uint64_t, kHandlesPerChannel>, kMaxChannels> channels{};
  std::uint64_t section = 0;
  std::uint64_t disconnectEvent = 0;

  bool valid() const {
    return creatorProcessId != 0 && channelCount >= 1 && channelCount <= kMaxChannels && ringSize >= kMinRingBytes &&
           ringSize <= kMaxRingBytes;
  }
};

// Where ring k's data event sits among its channel's eight handles; its space event follows.
constexpr std::int32_t dataHandleSlot(std::int32_t ring) {
  constexpr std::int32_t slots[kRingsPerChannel] = {4, 6, 0, 2};
  return slots[ring];
}

}  // namespace IPC
