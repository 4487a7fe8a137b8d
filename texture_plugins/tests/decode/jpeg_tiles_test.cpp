// The JPEG tile decoder's output, byte for byte: each tile holds the library's own
// RGBX decode of its part of the image, rows bottom-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "decode/decoded_image.h"
#include "test_images.h"
#include "testkit/temp_dir.h"

namespace texplug {
namespace {

// The library's plain decode of the file to RGBX, rows top-down.
std::vector<uint8_t> plainRgbx(const char* path, int width, int height) {
  std::FILE* file = std::fopen(path, "rb");
  EXPECT_NE(file, nullptr);
  if (!file) return {};
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBX;
  jpeg_start_decompress(&info);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + info.output_scanline * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return pixels;
}

struct GridCase {
  int width;
  int height;
  TileGrid grid;
};

using JpegTilesTest = testkit::TempDirTest;

// Tile rows of 1000, 132 and 148 bytes start off 16-byte boundaries, rows of 2048 on them;
// the 100 × 100 image's last row and column are in no tile.
TEST_F(JpegTilesTest, TilesHoldThePlainDecodeBottomUp) {
  for (const GridCase& c : {GridCase{1000, 600, {4, 2}}, GridCase{100, 100, {3, 3}}, GridCase{37, 21, {1, 1}},
                            GridCase{2048, 64, {4, 1}}}) {
    const auto path = (temp.path() / "image.jpg").string();
    testing::writeJpeg(path, c.width, c.height, 3);
    const std::vector<uint8_t> plain = plainRgbx(path.c_str(), c.width, c.height);
    const auto image = decodeJpegTiles(path.c_str(), c.grid);
    ASSERT_TRUE(image) << c.width << "x" << c.height;
    ASSERT_EQ(image->tileWidth, c.width / c.grid.across);
    ASSERT_EQ(image->tileHeight, c.height / c.grid.down);
    ASSERT_EQ(image->tiles.size(), static_cast<size_t>(c.grid.across * c.grid.down));
    const size_t tileRowBytes = static_cast<size_t>(image->tileWidth) * 4;
    for (int tile = 0; tile < c.grid.across * c.grid.down; ++tile) {
      const int left = tile % c.grid.across * image->tileWidth;
      const int top = tile / c.grid.across * image->tileHeight;
      for (int r = 0; r < image->tileHeight; ++r) {
        const uint8_t* expected = plain.data() + (static_cast<size_t>(top + r) * c.width + left) * 4;
        const uint8_t* actual =
            image->tiles[static_cast<size_t>(tile)].get() + static_cast<size_t>(image->tileHeight - 1 - r) * tileRowBytes;
        ASSERT_EQ(std::memcmp(expected, actual, tileRowBytes), 0)
            << c.width << "x" << c.height << " tile " << tile << " row " << r;
      }
    }
  }
}

}  // namespace
}  // namespace texplug
