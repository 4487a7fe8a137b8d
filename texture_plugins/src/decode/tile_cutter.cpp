#include "decode/tile_cutter.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

namespace texplug {
namespace {

// Copies with stores that go around the caches: a tile is written once here and read
// next by the upload, so reading its lines in before each write would only double the
// memory traffic. The stores are made visible to other threads by TileCutter::take.
void streamBytes(uint8_t* target, const uint8_t* source, size_t bytes) {
  const size_t head = std::min(bytes, -reinterpret_cast<uintptr_t>(target) % sizeof(__m128i));
  std::memcpy(target, source, head);
  size_t at = head;
  for (; at + sizeof(__m128i) <= bytes; at += sizeof(__m128i)) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(target + at),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at)));
  }
  std::memcpy(target + at, source + at, bytes - at);
}

}  // namespace

bool TileCutter::begin(int32_t width, int32_t height, TileGrid grid, int32_t bytesPerPixel) {
  grid_ = grid;
  image_ = TiledImage{};
  image_.width = width;
  image_.height = height;
  image_.tileWidth = width / grid.across;
  image_.tileHeight = height / grid.down;
  // A grid finer than the image leaves every tile empty: nothing to upload.
  if (image_.tileWidth == 0 || image_.tileHeight == 0) return false;
  tileRowBytes_ = image_.tileWidth * bytesPerPixel;
  const auto tileBytes = static_cast<size_t>(tileRowBytes_) * static_cast<size_t>(image_.tileHeight);
  const auto count = static_cast<size_t>(grid.across) * static_cast<size_t>(grid.down);
  try {
    image_.tiles.reserve(count);
  } catch (const std::exception&) {
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    image_.tiles.emplace_back(new (std::nothrow) uint8_t[tileBytes]);
    if (!image_.tiles.back()) return false;
  }
  return true;
}

void TileCutter::placeRow(int32_t y, const uint8_t* row) {
  if (y >= rowsWanted()) return;
  const int32_t tileRow = y / image_.tileHeight;
  const int32_t rowInTile = y % image_.tileHeight;
  const auto offset = static_cast<size_t>(image_.tileHeight - 1 - rowInTile) * static_cast<size_t>(tileRowBytes_);
  for (int32_t column = 0; column < grid_.across; ++column) {
    uint8_t* tile = image_.tiles[static_cast<size_t>(tileRow * grid_.across + column)].get();
    streamBytes(tile + offset, row + static_cast<size_t>(column) * static_cast<size_t>(tileRowBytes_),
                static_cast<size_t>(tileRowBytes_));
  }
}

TiledImage TileCutter::take() {
  _mm_sfence();
  return std::move(image_);
}

}  // namespace texplug
