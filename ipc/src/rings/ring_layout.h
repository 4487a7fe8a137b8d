#pragma once

#include <bit>
#include <cstdint>

namespace IPC {

static_assert(std::endian::native == std::endian::little, "the ring format is little-endian");

// A ring of S bytes in the shared section: a 256-byte header (the write index at
// byte 0, the read index at byte 128) and then (S - 256) / 128 slots of 128 bytes.
inline constexpr std::int32_t kRingHeaderBytes = 256;
inline constexpr std::int32_t kWriteIndexOffset = 0;
inline constexpr std::int32_t kReadIndexOffset = 128;
inline constexpr std::int32_t kSlotBytes = 128;
inline constexpr std::int32_t kMinimumRingBytes = 512;

// The first 16 bytes of every chunk; the rest of its slots is payload.
inline constexpr std::int32_t kChunkHeaderBytes = 16;
inline constexpr std::uint32_t kMaximumMessageBytes = 1u << 30;

struct RingChunkHeader {
  std::uint32_t slotsUsed = 0;
  std::uint32_t sequence = 0;  // all chunks of one message carry its number
  std::uint32_t offset = 0;    // of this chunk's payload within the message
  std::uint32_t total = 0;     // length of the whole message
};
static_assert(sizeof(RingChunkHeader) == kChunkHeaderBytes);

// Payload bytes of a chunk of the given number of slots.
constexpr std::int64_t chunkPayloadBytes(std::int64_t slots) { return slots * kSlotBytes - kChunkHeaderBytes; }

}  // namespace IPC
