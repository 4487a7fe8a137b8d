#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "loading/loaders/zip_archive_stream.h"

namespace loading::loaders {

// The largest entry served: the parsers count bytes in 32 bits.
inline constexpr std::uint64_t kMaxZipEntryBytes = 0x7FFFFFFF;

// Reads up to expected bytes through read (answering the bytes read, negative on an
// error), growing the buffer as data arrives rather than trusting expected up front.
// Empty on a read error; a short result is for the caller to judge.
std::optional<std::vector<std::uint8_t>> readInChunks(
    std::uint64_t expected, const std::function<std::int64_t(std::uint8_t*, std::uint32_t)>& read);

// The compressed bytes of an entry as stored, found through its central directory record
// at centralOffset; empty when the records are not where they claim to be.
std::optional<std::vector<std::uint8_t>> readStoredEntryBytes(ZipArchiveStream& stream, std::uint64_t centralOffset,
                                                              std::uint64_t compressedSize);

// The content of a Zstandard entry; empty unless it decompresses to exactly
// expectedSize bytes.
std::optional<std::vector<std::uint8_t>> decompressZstdEntry(std::span<const std::uint8_t> compressed,
                                                             std::uint64_t expectedSize);

}  // namespace loading::loaders
