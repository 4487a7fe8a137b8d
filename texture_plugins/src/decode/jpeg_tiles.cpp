/*
 * Turns a JPEG file into separate tiles without holding the whole image. The reader is given a
 * sink that lends it one row buffer, and each finished row goes from there to the cutter before
 * the buffer is reused. The tiles are taken once the reader reports success.
 */
#include <new>

#include "decode/decoded_image.h"
#include "decode/jpeg_reader.h"
#include "decode/tile_cutter.h"

namespace texplug {
namespace {

// Decodes each scanline into one row buffer and cuts it into the tiles.
class TileRows final : public JpegRowSink {
 public:
  explicit TileRows(TileGrid grid) : grid_(grid) {}
  bool begin(int32_t width, int32_t height, int32_t components) override {
    row_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width) * static_cast<size_t>(components)]);
    // A failed allocation leaves row_ null and refuses the image before the cutter allocates its
    // tiles.
    return row_ && cutter_.begin(width, height, grid_, components);
  }
  uint8_t* rowTarget(int32_t) override { return row_.get(); }
  void rowRead(int32_t y) override { cutter_.placeRow(y, row_.get()); }
  TiledImage take() { return cutter_.take(); }

 private:
  TileGrid grid_;
  TileCutter cutter_;
  std::unique_ptr<uint8_t[]> row_;
};

}  // namespace

std::optional<TiledImage> decodeJpegTiles(const char* path, TileGrid grid) {
  TileRows rows(grid);
  if (!readJpeg(path, JpegOutput::Rgbx, rows)) return std::nullopt;
  return rows.take();
}

}  // namespace texplug
