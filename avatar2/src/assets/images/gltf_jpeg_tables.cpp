#include "assets/images/gltf_jpeg_tables.h"

#include <algorithm>

namespace images {
namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kDefineHuffmanTables = 0xC4;
constexpr std::size_t kCodeCounts = 16;
constexpr std::size_t kMaxCodes = 256;

// Markers that carry no length: restarts, the image's start and "TEM".
bool standsAlone(std::uint8_t marker) { return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01; }

// The byte as the decoder reads it: zero past the end.
std::uint8_t byteAt(const std::uint8_t* bytes, std::size_t size, std::size_t at) { return at < size ? bytes[at] : 0; }

// Each table of a DHT segment, walked as the decoder walks it: over the length the
// segment declares, even past the end of the file. A table is a class and slot byte,
// 16 code counts and the codes.
bool tablesFit(const std::uint8_t* bytes, std::size_t size, std::size_t at, std::size_t length) {
  while (length > 0 && at < size) {
    std::size_t codes = 0;
    for (std::size_t i = 0; i < kCodeCounts; ++i) codes += byteAt(bytes, size, at + 1 + i);
    if (codes > kMaxCodes) return false;
    const std::size_t table = 1 + kCodeCounts + codes;
    if (table >= length) break;
    length -= table;
    at += table;
  }
  return true;
}

// The offset of the next marker after entropy-coded data: a marker byte followed by
// neither a stuffed zero nor a restart marker.
std::size_t skipEntropyData(const std::uint8_t* bytes, std::size_t size, std::size_t at) {
  for (; at + 1 < size; ++at) {
    const std::uint8_t next = bytes[at + 1];
    if (bytes[at] == kMarker && next != 0 && next != kMarker && !(next >= 0xD0 && next <= 0xD7)) return at;
  }
  return size;
}

}  // namespace

bool jpegHuffmanTablesFit(const std::uint8_t* bytes, std::size_t size) {
  std::size_t at = 2;  // past the start-of-image marker
  while (at < size) {
    // The decoder scans past padding between segments to the next marker byte.
    if (bytes[at] != kMarker) {
      ++at;
      continue;
    }
    while (at < size && bytes[at] == kMarker) ++at;  // fill bytes
    if (at >= size) return true;
    const std::uint8_t marker = bytes[at++];
    if (marker == kEndOfImage) return true;
    if (standsAlone(marker)) continue;
    const std::size_t length = (std::size_t{byteAt(bytes, size, at)} << 8) | byteAt(bytes, size, at + 1);
    if (marker == kDefineHuffmanTables && length > 2 && !tablesFit(bytes, size, at + 2, length - 2)) return false;
    at += std::max<std::size_t>(length, 2);
    if (marker == kStartOfScan) at = skipEntropyData(bytes, size, at);
  }
  return true;
}

}  // namespace images
