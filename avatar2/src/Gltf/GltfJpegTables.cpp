#include "Gltf/GltfJpegTables.h"

namespace gltf {
namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kDefineHuffmanTables = 0xC4;
constexpr std::size_t kCodeCounts = 16;
constexpr std::size_t kMaxCodes = 256;

// Markers that carry no length: restarts, the image's start and "TEM".
bool standsAlone(std::uint8_t marker) {
  return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01;
}

// Each table of a DHT segment's body: a class and slot byte, 16 code counts, the codes.
bool tablesFit(const std::uint8_t* body, std::size_t size) {
  std::size_t at = 0;
  while (size - at > kCodeCounts) {
    std::size_t codes = 0;
    for (std::size_t i = 0; i < kCodeCounts; ++i) codes += body[at + 1 + i];
    if (codes > kMaxCodes) return false;
    at += 1 + kCodeCounts;
    if (size - at < codes) break;
    at += codes;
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
    if (bytes[at] != kMarker) return true;
    while (at < size && bytes[at] == kMarker) ++at;  // fill bytes
    if (at >= size) return true;
    const std::uint8_t marker = bytes[at++];
    if (marker == kEndOfImage) return true;
    if (standsAlone(marker)) continue;
    if (size - at < 2) return true;
    const std::size_t length = (std::size_t{bytes[at]} << 8) | bytes[at + 1];
    if (length < 2 || size - at < length) return true;
    if (marker == kDefineHuffmanTables && !tablesFit(bytes + at + 2, length - 2)) return false;
    at += length;
    if (marker == kStartOfScan) at = skipEntropyData(bytes, size, at);
  }
  return true;
}

}  // namespace gltf
