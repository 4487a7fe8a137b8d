#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <vector>

#include "streaming/streaming.h"

namespace avatar::streaming {

class BitWriter;
class ByteQueue;
struct PoseFrame;
struct SkeletonPacking;

inline constexpr std::uint32_t kPacketMagic = 0xB7B1B400;
inline constexpr std::uint8_t kPacketVersion = 0;
inline constexpr std::size_t kPacketHeaderSize = 7;
inline constexpr std::uint16_t kChunkHeaderSize = 5;
inline constexpr std::uint16_t kPoseChunkHeaderSize = 9;
// The largest bit stream the 16-bit size fields hold.
inline constexpr std::size_t kMaxPoseDataSize = 65520;

enum class ChunkType : std::uint8_t { Pose = 0 };

// The pose chunk of one parsed packet; data points into the parsed bytes.
struct PosePacket {
  std::uint32_t packingHash = 0;
  const std::uint8_t* data = nullptr;
  std::uint16_t dataSize = 0;
  // Bytes of the whole packet, header included.
  std::size_t packetSize = 0;
};

// Where the pose chunk of the packet at the front of a byte queue lies.
struct PoseChunkLocation {
  std::uint32_t packingHash = 0;
  // From the packet's first byte.
  std::size_t dataOffset = 0;
  std::uint16_t dataSize = 0;
  std::size_t packetSize = 0;
};

// Serializes the frame with the writer (emptied first) and appends header, pose chunk
// and words to the stream; a bit stream too large for the size fields appends nothing
// and answers InvalidData.
StreamingResult writePosePacket(BitWriter& writer, const SkeletonPacking& packing, const PoseFrame& frame,
                                std::vector<std::uint8_t>& stream);

// Finds the pose chunk of the packet at the start of the bytes, never reading past them.
std::expected<PosePacket, StreamingError> parsePosePacket(const std::uint8_t* bytes, std::size_t size);

// The same over queued bytes, peeked without consuming or merging them.
std::expected<PoseChunkLocation, StreamingError> locatePoseChunk(const ByteQueue& queue);

// The chunk's bit stream as little-endian words.
void copyPoseWords(const PosePacket& packet, std::vector<std::uint64_t>& words);
// Whole little-endian words of the bytes (a trailing part is ignored).
void wordsFromBytes(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint64_t>& words);

}  // namespace avatar::streaming
