#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace texplug {

// One decoded image for a single texture: 8-bit samples, rows bottom-up (the
// image's first row is the buffer's last), each row padded to rowAlignment bytes.
struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  // What the upload picks its format by: 4 or more means RGBA, else RGB.
  int32_t pixelLayout = 0;
  int32_t rowAlignment = 1;
  std::unique_ptr<uint8_t[]> pixels;
};

struct TileGrid {
  int32_t across = 1;
  int32_t down = 1;
};

// Tile buffers start on a cache line, so that rows of a multiple of 64 bytes are
// written in whole lines.
inline constexpr std::align_val_t kTileAlignment{64};
struct TileBufferDelete {
  void operator()(uint8_t* buffer) const { ::operator delete[](buffer, kTileAlignment); }
};
using TileBuffer = std::unique_ptr<uint8_t[], TileBufferDelete>;

// One decoded image cut into tiles of 4 bytes a pixel, numbered row by row from the
// top left; each tile's rows are bottom-up. Pixels right of the last whole tile
// column and below the last whole tile row are in no tile.
struct TiledImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  std::vector<TileBuffer> tiles;
};

// A decoder answers nothing when the file cannot be read or decoded.
using SingleImageDecoder = std::optional<DecodedImage> (*)(const char* path);
using TiledImageDecoder = std::optional<TiledImage> (*)(const char* path, TileGrid grid);

// JPEG to RGB (grey files are converted; four-component files are refused).
std::optional<DecodedImage> decodeJpegImage(const char* path);
// PNG to RGB or RGBA, pixelLayout the colour type of the expanded samples (2 or 6);
// rows padded to 4 bytes.
std::optional<DecodedImage> decodePngImage(const char* path);
// JPEG to tiles of RGBX.
std::optional<TiledImage> decodeJpegTiles(const char* path, TileGrid grid);
// PNG to tiles of RGBA.
std::optional<TiledImage> decodePngTiles(const char* path, TileGrid grid);

}  // namespace texplug
