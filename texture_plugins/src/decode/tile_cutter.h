#pragma once

#include <cstdint>

#include "decode/decoded_image.h"

namespace texplug {

// Cuts image rows, top row first, into the tiles of a TiledImage as they arrive, so
// the image is never held whole.
class TileCutter {
 public:
  // Sizes the tiles for an image of width × height and allocates them; false when
  // a tile would be empty or the memory is not there.
  bool begin(int32_t width, int32_t height, TileGrid grid, int32_t bytesPerPixel);

  // How many of the image's rows land in a tile.
  int32_t rowsWanted() const { return grid_.down * image_.tileHeight; }

  // Places row y of the image (at least tile width × tiles across pixels).
  void placeRow(int32_t y, const uint8_t* row);

  // The tiles, every row placed so far visible to the thread they are handed to.
  TiledImage take();

 private:
  TileGrid grid_;
  int32_t tileRowBytes_ = 0;
  TiledImage image_;
};

}  // namespace texplug
