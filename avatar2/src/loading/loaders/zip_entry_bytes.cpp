/*
 * Gets at the raw bytes of a zip entry and unpacks Zstandard content. readStoredEntryBytes goes
 * from the central directory record to the local header and from there to the data, checking a
 * signature at both stops, and collects the data with readInChunks. decompressZstdEntry works on a
 * span of compressed bytes and needs no stream. Each failure ends in an empty optional rather than
 * partial content.
 */
#include "loading/loaders/zip_entry_bytes.h"

#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace loading::loaders {

namespace {

constexpr std::uint32_t kChunkBytes = 1u << 20;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

// Reads a little-endian number at any alignment: the bytes 0x34 0x12 give 0x1234. Each byte is
// widened to T before the shift, since a plain int would lose the upper half of a 64-bit value.
template <typename T>
T little(const std::uint8_t* bytes) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T{bytes[i]} << (8 * i));
  return value;
}

// The local header offset a central record gives, from its zip64 extra field when the
// 32-bit field is saturated.
std::optional<std::uint64_t> localHeaderOffset(ZipArchiveStream& stream, std::uint64_t centralOffset) {
  std::array<std::uint8_t, 46> record{};
  if (!stream.readAt(centralOffset, record.data(), record.size())) return std::nullopt;
  if (little<std::uint32_t>(&record[0]) != kCentralSignature) return std::nullopt;
  std::uint32_t offset32 = little<std::uint32_t>(&record[42]);
  if (offset32 != kZip64Marker) return offset32;

  // The name and then the extra field follow the 46 fixed bytes of the record, so both lengths are
  // needed to find and read the extra field.
  std::uint16_t nameLength = little<std::uint16_t>(&record[28]);
  std::uint16_t extraLength = little<std::uint16_t>(&record[30]);
  std::vector<std::uint8_t> extra(extraLength);
  if (extraLength == 0 || !stream.readAt(centralOffset + record.size() + nameLength, extra.data(), extraLength))
    return std::nullopt;
  // The zip64 field holds, in this order, only the values whose 32-bit fields saturated.
  std::size_t skip = (little<std::uint32_t>(&record[24]) == kZip64Marker ? 8 : 0) +
                     (little<std::uint32_t>(&record[20]) == kZip64Marker ? 8 : 0);
  // Each block is a 4-byte head (id, size) and size bytes of data. If only the uncompressed size
  // saturated, skip is 8 and the offset is the second value, so the block must hold at least 16
  // bytes. Stepping over the head makes the loop end even when size is 0.
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    std::uint16_t id = little<std::uint16_t>(&extra[at]);
    std::uint16_t size = little<std::uint16_t>(&extra[at + 2]);
    if (id == kZip64ExtraId && skip + 8 <= size && at + 4 + size <= extra.size())
      return little<std::uint64_t>(&extra[at + 4 + skip]);
    at += 4u + size;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readInChunks(
    std::uint64_t expected, const std::function<std::int64_t(std::uint8_t*, std::uint32_t)>& read) {
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < expected) {
    std::size_t done = bytes.size();
    // For 2.5 MiB expected, the chunks are 1, 1 and 0.5 MiB. The callback must not answer more
    // than it was asked for.
    auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunkBytes, expected - done));
    bytes.resize(done + chunk);
    std::int64_t got = read(bytes.data() + done, chunk);
    if (got < 0) return std::nullopt;
    // Cuts off the part of the chunk that was not filled, so the vector holds only bytes that
    // arrived.
    bytes.resize(done + static_cast<std::size_t>(got));
    if (static_cast<std::uint32_t>(got) < chunk) break;
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> readStoredEntryBytes(ZipArchiveStream& stream, std::uint64_t centralOffset,
                                                              std::uint64_t compressedSize) {
  std::optional<std::uint64_t> local = localHeaderOffset(stream, centralOffset);
  std::array<std::uint8_t, 30> header{};
  if (!local || !stream.readAt(*local, header.data(), header.size())) return std::nullopt;
  if (little<std::uint32_t>(&header[0]) != kLocalSignature) return std::nullopt;
  // The lengths come from the local header, as its extra field may differ from the central one. A
  // header at 100 with an 8-byte name and 4 extra bytes puts the data at 142.
  std::uint64_t dataOffset = *local + header.size() + little<std::uint16_t>(&header[26]) +
                             little<std::uint16_t>(&header[28]);
  // The chunks are read from the stream's current position, so nothing else may move the stream
  // until they are all in.
  if (!stream.seek(dataOffset, SEEK_SET)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes = readInChunks(
      compressedSize, [&](std::uint8_t* buffer, std::uint32_t count) {
        return static_cast<std::int64_t>(stream.read(buffer, count));
      });
  if (!bytes || bytes->size() != compressedSize) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::uint8_t>> decompressZstdEntry(std::span<const std::uint8_t> compressed,
                                                             std::uint64_t expectedSize) {
  unsigned long long contentSize = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
  if (contentSize == ZSTD_CONTENTSIZE_ERROR) return std::nullopt;
  if (contentSize == ZSTD_CONTENTSIZE_UNKNOWN) contentSize = expectedSize;
  // Checked before the buffer is allocated, so a size claimed by the frame alone never decides how
  // much memory is taken. An entry with no content is refused as well.
  if (contentSize == 0 || contentSize != expectedSize || contentSize > kMaxZipEntryBytes) return std::nullopt;
  std::vector<std::uint8_t> content(contentSize);
  std::size_t produced = ZSTD_decompress(content.data(), content.size(), compressed.data(), compressed.size());
  // When the frame does not tell its size, this is where content shorter than expectedSize is
  // found out.
  if (ZSTD_isError(produced) || produced != contentSize) return std::nullopt;
  return content;
}

}  // namespace loading::loaders
