/*
 * Splits rows that arrive top first into a grid of equally sized tiles, each stored bottom row
 * first. begin must succeed before rows are placed, since it fixes the tile size and allocates the
 * memory that placeRow writes to. take ends the work and gives the tiles away.
 */
#include "decode/tile_cutter.h"

#include <exception>
#include <new>

#include "decode/stream_copy.h"

namespace texplug {

bool TileCutter::begin(int32_t width, int32_t height, TileGrid grid, int32_t bytesPerPixel) {
  grid_ = grid;
  image_ = TiledImage{};
  image_.width = width;
  image_.height = height;
  // Division drops the remainder: 1000 pixels across 3 tiles gives 333 each, and the last column
  // of pixels lands in no tile.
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
    // This form of new reports failure as null, unlike the reserve above, which throws.
    image_.tiles.emplace_back(static_cast<uint8_t*>(::operator new[](tileBytes, kTileAlignment, std::nothrow)));
    if (!image_.tiles.back()) return false;
  }
  return true;
}

void TileCutter::placeRow(int32_t y, const uint8_t* row) {
  if (y >= rowsWanted()) return;
  const int32_t tileRow = y / image_.tileHeight;
  const int32_t rowInTile = y % image_.tileHeight;
  // With tiles 256 rows high, image row 300 is row 44 of the second tile row and is written at
  // stored row 211.
  const auto offset = static_cast<size_t>(image_.tileHeight - 1 - rowInTile) * static_cast<size_t>(tileRowBytes_);
  for (int32_t column = 0; column < grid_.across; ++column) {
    uint8_t* tile = image_.tiles[static_cast<size_t>(tileRow * grid_.across + column)].get();
    streamCopy(tile + offset, row + static_cast<size_t>(column) * static_cast<size_t>(tileRowBytes_),
               static_cast<size_t>(tileRowBytes_));
  }
}

TiledImage TileCutter::take() {
  // Must run on the thread that placed the rows, before the tiles leave it.
  finishStreamedCopies();
  return std::move(image_);
}

}  // namespace texplug
