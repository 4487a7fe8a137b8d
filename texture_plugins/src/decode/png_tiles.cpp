/*
 * Turns a PNG file into four-byte-per-pixel tiles by standing between the PNG reader and the tile
 * cutter. begin sizes the cutter and the row storage, after which the reader asks for a target,
 * fills it and reports the row complete, which sends it to the cutter. Tiles are taken only after
 * a successful read.
 */
#include <new>

#include "decode/decoded_image.h"
#include "decode/png_reader.h"
#include "decode/tile_cutter.h"

namespace texplug {
namespace {

// Streams rows through one row buffer into the tiles; an interlaced file, whose
// passes revisit every row, is read whole first.
class TileRows final : public PngRowSink {
 public:
  explicit TileRows(TileGrid grid) : grid_(grid) {}
  bool begin(const PngLayout& layout) override {
    // Comes first because rowsWanted is computed from the tile height set here.
    if (!cutter_.begin(layout.width, layout.height, grid_, layout.channels)) return false;
    rowBytes_ = layout.rowBytes;
    const size_t rows = layout.interlaced ? static_cast<size_t>(layout.height) : 1;
    interlaced_ = layout.interlaced;
    rows_.reset(new (std::nothrow) uint8_t[rows * rowBytes_]);
    return rows_ != nullptr;
  }
  int32_t rowsWanted() const override { return cutter_.rowsWanted(); }
  // With 400-byte rows, row 3 of an interlaced file starts at byte 1200; otherwise every row
  // reuses byte 0.
  uint8_t* rowTarget(int32_t y) override { return rows_.get() + (interlaced_ ? static_cast<size_t>(y) * rowBytes_ : 0); }
  void rowRead(int32_t y) override { cutter_.placeRow(y, rowTarget(y)); }
  TiledImage take() { return cutter_.take(); }

 private:
  TileGrid grid_;
  TileCutter cutter_;
  std::unique_ptr<uint8_t[]> rows_;
  size_t rowBytes_ = 0;
  bool interlaced_ = false;
};

}  // namespace

std::optional<TiledImage> decodePngTiles(const char* path, TileGrid grid) {
  TileRows rows(grid);
  if (!readPng(path, PngTransforms{.withFiller = true}, rows)) return std::nullopt;
  return rows.take();
}

}  // namespace texplug
