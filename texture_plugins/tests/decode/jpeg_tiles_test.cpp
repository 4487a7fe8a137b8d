// The JPEG tile decoder's output, byte for byte: each tile holds the library's own
// RGBX decode of its part of the image, rows bottom-up.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <jpeglib.h>

#include "decode/decoded_image.h"
#include "plain_jpeg_decode.h"
#include "test_images.h"
#include "testkit/temp_dir.h"

namespace texplug {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each tile holds its part of the plain decode, its rows bottom-up.
void expectPlainDecodeInTiles(const std::string& path, int width, int height, TileGrid grid) {
  const auto plain = plainJpegDecode(path.c_str(), JCS_EXT_RGBX);
  ASSERT_TRUE(plain);
  const auto image = decodeJpegTiles(path.c_str(), grid);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->tileWidth, width / grid.across);
  ASSERT_EQ(image->tileHeight, height / grid.down);
  ASSERT_EQ(image->tiles.size(), static_cast<size_t>(grid.across * grid.down));
  const size_t tileRowBytes = static_cast<size_t>(image->tileWidth) * 4;
  for (int tile = 0; tile < grid.across * grid.down; ++tile) {
    const int left = tile % grid.across * image->tileWidth;
    const int top = tile / grid.across * image->tileHeight;
    for (int r = 0; r < image->tileHeight; ++r) {
      const uint8_t* expected = plain.get() + (static_cast<size_t>(top + r) * width + left) * 4;
      const uint8_t* actual =
          image->tiles[static_cast<size_t>(tile)].get() + static_cast<size_t>(image->tileHeight - 1 - r) * tileRowBytes;
      ASSERT_EQ(std::memcmp(expected, actual, tileRowBytes), 0) << "tile " << tile << " row " << r;
    }
  }
}

using JpegTilesTest = testkit::TempDirTest;

// Tile rows of 1000, 132 and 148 bytes start off 16-byte boundaries, rows of 2048 on them;
// the 100 × 100 image's last row and column are in no tile.
TEST_F(JpegTilesTest, TilesHoldThePlainDecodeBottomUp) {
  struct GridCase {
    int width;
    int height;
    TileGrid grid;
  };
  for (const GridCase& c : {GridCase{1000, 600, {4, 2}}, GridCase{100, 100, {3, 3}}, GridCase{37, 21, {1, 1}},
                            GridCase{2048, 64, {4, 1}}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    const auto path = (temp.path() / "image.jpg").string();
    testing::writeJpeg(path, c.width, c.height, 3);
    expectPlainDecodeInTiles(path, c.width, c.height, c.grid);
  }
}

// The file is read as the library's own file source reads it: markers it skips may
// run past the end of the buffer, and a file cut short decodes to what the library
// makes of it.
TEST_F(JpegTilesTest, ReadsFilesAsTheStandardSourceDoes) {
  const auto path = temp.path() / "image.jpg";
  testing::writeJpeg(path, 1000, 600, 3);
  const std::string whole = readFile(path);
  ASSERT_GT(whole.size(), size_t{3} << 16) << "the file should span several source buffers";

  std::string commented = whole.substr(0, 2);
  for (char filler : {'a', 'b', 'c'}) {
    commented += "\xFF\xFE\xFF\xF0";  // a comment of 65520 bytes with its length
    commented.append(0xFFF0 - 2, filler);
  }
  commented += whole.substr(2);
  const std::string cut = whole.substr(0, whole.size() * 3 / 5);

  for (const auto& [name, bytes] : {std::pair{"commented", commented}, std::pair{"cut short", cut}}) {
    SCOPED_TRACE(name);
    temp.write("image.jpg", bytes);
    expectPlainDecodeInTiles(path.string(), 1000, 600, {4, 2});
  }
  temp.write("image.jpg", "");
  EXPECT_FALSE(decodeJpegTiles(path.c_str(), {1, 1})) << "an empty file";
}

}  // namespace
}  // namespace texplug
