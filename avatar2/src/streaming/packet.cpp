/*
 * Wraps a serialized pose in a packet and finds it again on the receiving side. Writing lines up a
 * 7-byte packet header, a 9-byte pose chunk header and the words of the bit stream. Reading goes
 * through one template, locate, which sees a flat array or a ByteQueue through the same size and
 * copy calls and answers positions instead of decoded data. Numbers are stored low byte first
 * whatever the host's byte order.
 */
#include "streaming/packet.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/profiling/source_log.h"
#include "streaming/bit_stream.h"
#include "streaming/byte_queue.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"

namespace avatar::streaming {

// The source stem these messages are reported under.
constexpr const char* kLogSource = "Streaming";

namespace {

// Going byte by byte also allows for fields at odd offsets, such as the packet size at 5.
void putU16(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::uint8_t* out, std::uint32_t value) {
  putU16(out, value);
  putU16(out + 2, value >> 16);
}

std::uint32_t getU16(const std::uint8_t* in) { return in[0] | static_cast<std::uint32_t>(in[1]) << 8; }
std::uint32_t getU32(const std::uint8_t* in) { return getU16(in) | getU16(in + 2) << 16; }

std::unexpected<StreamingError> tooSmall(std::size_t size, std::size_t needed) {
  KYX_LOG_AS(logger::Level::Error, kLogSource, "Buffer size: %zu is smaller than: %zu", size, needed);
  return std::unexpected(StreamingError::BufferTooSmall);
}

std::unexpected<StreamingError> invalid() { return std::unexpected(StreamingError::InvalidData); }

void warnNewerVersionOnce(std::uint32_t version) {
  static std::atomic<bool> warned{false};
  // exchange lets a single caller see false, so the message appears once per process even when
  // several threads parse.
  if (warned.exchange(true)) return;
  KYX_LOG_AS(logger::Level::Warn, kLogSource,
          "Received a streaming packet from a newer version, the version %u, current streaming packet version is %u",
          version, static_cast<unsigned>(kPacketVersion));
}

}  // namespace

StreamingResult writePosePacket(BitWriter& writer, const SkeletonPacking& packing, const PoseFrame& frame,
                                std::vector<std::uint8_t>& stream) {
  writer.clear();
  serializePose(writer, packing, frame);
  // words() holds finished words only, so the last bits would be missing without the flush; 70
  // bits become two words, 16 bytes.
  writer.flush();
  const std::size_t bytes = writer.words().size() * sizeof(std::uint64_t);
  // The packet's size field also counts the 9-byte chunk header: 65520 + 9 fits into 16 bits,
  // while one more word would make it 65537.
  if (bytes > kMaxPoseDataSize) {
    KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming: pose of %zu bytes exceeds the packet limit of %zu bytes", bytes,
            kMaxPoseDataSize);
    return std::unexpected(StreamingError::InvalidData);
  }
  const auto dataSize = static_cast<std::uint32_t>(bytes);
  std::uint8_t header[kPacketHeaderSize + kPoseChunkHeaderSize];
  putU32(header, kPacketMagic);
  header[4] = kPacketVersion;
  // Counts what follows the packet header: ten words give 80 + 9 = 89, in a packet of 96 bytes.
  putU16(header + 5, dataSize + kPoseChunkHeaderSize);
  header[7] = static_cast<std::uint8_t>(ChunkType::Pose);
  putU16(header + 8, kPoseChunkHeaderSize);
  putU16(header + 10, dataSize);
  putU32(header + 12, packing.hash());
  stream.insert(stream.end(), header, header + sizeof header);
  // Taken after the header went in and before the resize, so the words land behind whatever the
  // stream already held.
  std::size_t offset = stream.size();
  stream.resize(offset + bytes);
  for (const std::uint64_t word : writer.words()) {
    putU32(stream.data() + offset, static_cast<std::uint32_t>(word));
    putU32(stream.data() + offset + 4, static_cast<std::uint32_t>(word >> 32));
    offset += 8;
  }
  return {};
}

namespace {

// Bytes in one array.
struct ContiguousBytes {
  const std::uint8_t* bytes;
  std::size_t count;
  std::size_t size() const { return count; }
  void copy(std::size_t offset, std::size_t n, std::uint8_t* out) const { std::memcpy(out, bytes + offset, n); }
};

// Bytes as a queue holds them, never merged.
struct QueuedBytes {
  const ByteQueue& queue;
  std::size_t size() const { return static_cast<std::size_t>(queue.size()); }
  void copy(std::size_t offset, std::size_t n, std::uint8_t* out) const { queue.peekAt(offset, n, out); }
};

// Checks the fixed header, then the announced packet size, then walks the chunks up to the first
// pose chunk. Too few bytes for the packet answer BufferTooSmall, malformed ones InvalidData; the
// source itself is not consumed.
template <class Bytes>
std::expected<PoseChunkLocation, StreamingError> locate(const Bytes& source) {
  const std::size_t size = source.size();
  if (size < kPacketHeaderSize) return tooSmall(size, kPacketHeaderSize);
  std::uint8_t header[kPacketHeaderSize];
  source.copy(0, kPacketHeaderSize, header);
  const std::uint32_t magic = getU32(header);
  if (magic != kPacketMagic) {
    KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming: packet magic header: %d is invalid", static_cast<int>(magic));
    return invalid();
  }
  const std::size_t packetSize = getU16(header + 5) + kPacketHeaderSize;
  if (size < packetSize) return tooSmall(size, packetSize);
  // Another version is logged and no more; parsing goes on with the layout known here.
  if (header[4] != kPacketVersion) warnNewerVersionOnce(header[4]);
  // Chunks are searched through all buffered bytes; every size is checked against them.
  std::size_t offset = kPacketHeaderSize;
  while (offset + kChunkHeaderSize <= size) {
    // Fewer than 9 bytes may be left here. The missing ones stay zero, and the size check below
    // turns away a pose chunk with a cut-off header before its hash is used.
    std::uint8_t chunk[kPoseChunkHeaderSize] = {};
    source.copy(offset, std::min<std::size_t>(kPoseChunkHeaderSize, size - offset), chunk);
    const std::uint32_t headerSize = getU16(chunk + 1);
    const std::uint32_t dataSize = getU16(chunk + 3);
    const bool isPose = chunk[0] == static_cast<std::uint8_t>(ChunkType::Pose);
    // The minimum header size also makes the offset grow with each skipped chunk, so the search
    // comes to an end.
    if (headerSize < (isPose ? kPoseChunkHeaderSize : kChunkHeaderSize) ||
        offset + headerSize + dataSize > size) {
      KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming: invalid chunk header size: %u", headerSize);
      return invalid();
    }
    if (isPose) {
      if (dataSize % 8 != 0) {
        KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming: invalid packet header size: %u", dataSize);
        return invalid();
      }
      // The data begins after the header size stated in the stream, so a pose header longer than 9
      // bytes is skipped correctly.
      return PoseChunkLocation{getU32(chunk + 5), offset + headerSize, static_cast<std::uint16_t>(dataSize), packetSize};
    }
    offset += headerSize + dataSize;
  }
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming: packet didn't contain pose data");
  return invalid();
}

}  // namespace

std::expected<PosePacket, StreamingError> parsePosePacket(const std::uint8_t* bytes, std::size_t size) {
  const auto chunk = locate(ContiguousBytes{bytes, size});
  if (!chunk) return std::unexpected(chunk.error());
  // data borrows from bytes, so the caller has to keep them alive while it uses the result.
  return PosePacket{chunk->packingHash, bytes + chunk->dataOffset, chunk->dataSize, chunk->packetSize};
}

std::expected<PoseChunkLocation, StreamingError> locatePoseChunk(const ByteQueue& queue) {
  return locate(QueuedBytes{queue});
}

void wordsFromBytes(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint64_t>& words) {
  words.resize(count / 8);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint8_t* in = bytes + 8 * i;
    words[i] = getU32(in) | static_cast<std::uint64_t>(getU32(in + 4)) << 32;
  }
}

void copyPoseWords(const PosePacket& packet, std::vector<std::uint64_t>& words) {
  wordsFromBytes(packet.data, packet.dataSize, words);
}

}  // namespace avatar::streaming
