#include "decode/decoded_image.h"
#include "decode/jpeg_reader.h"
#include "decode/tile_cutter.h"

namespace texplug {
namespace {

class TileRows final : public JpegRowSink {
 public:
  explicit TileRows(TileGrid grid) : grid_(grid) {}
  bool begin(int32_t width, int32_t height, int32_t components) override {
    return cutter_.begin(width, height, grid_, components);
  }
  void row(int32_t y, const uint8_t* samples) override { cutter_.placeRow(y, samples); }
  TiledImage take() { return cutter_.take(); }

 private:
  TileGrid grid_;
  TileCutter cutter_;
};

}  // namespace

std::optional<TiledImage> decodeJpegTiles(const char* path, TileGrid grid) {
  TileRows rows(grid);
  if (!readJpeg(path, JpegOutput::Rgbx, rows)) return std::nullopt;
  return rows.take();
}

}  // namespace texplug
