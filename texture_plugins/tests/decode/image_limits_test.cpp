/*
 * Tests the size limits twice: on the predicate alone, with values on both sides of its bounds,
 * and through the decoders, with files that declare too much. The oversized inputs cost little,
 * since the PNGs hold deflated zero rows and the JPEGs are one small file with its header patched.
 * Each oversized file goes through the whole-image decoder and the tile decoder of its format.
 */
#include "decode/image_limits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "decode/decoded_image.h"
#include "png_bytes.h"
#include "test_images.h"
#include "testkit/temp_dir.h"

namespace texplug {
namespace {

using testing::Bytes;
using testing::zeroPng;

// A small JPEG whose frame header is changed to declare the size.
Bytes jpegDeclaring(const std::filesystem::path& small, uint16_t width, uint16_t height) {
  std::ifstream in(small, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Height and then width, high byte first, follow the marker's two bytes, the two length bytes
  // and the precision byte. A width of 16385 is written as 0x40, 0x01. The loop bound keeps all
  // four writes inside the file.
  for (size_t i = 0; i + 8 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      file[i + 5] = static_cast<uint8_t>(height >> 8);
      file[i + 6] = static_cast<uint8_t>(height);
      file[i + 7] = static_cast<uint8_t>(width >> 8);
      file[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return file;
}

class ImageLimitsTest : public testkit::TempDirTest {
 protected:
  std::string write(const std::string& name, const Bytes& bytes) {
    const auto path = temp.path() / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
};

TEST(ImageLimits, BoundSidesAndDecodedBytes) {
  // 4096 rows of 65536 bytes are exactly 256 MiB, which still passes.
  EXPECT_TRUE(withinImageLimits(16384, 4096, 16384 * 4));
  EXPECT_FALSE(withinImageLimits(16384, 4097, 16384 * 4)) << "256 MiB and one row more";
  // These images take about 48 KiB, so only the side length can refuse them.
  EXPECT_FALSE(withinImageLimits(16385, 1, 16385 * 3));
  EXPECT_FALSE(withinImageLimits(1, 16385, 3));
}

// Each file is whole but its size is past a limit: each decoder refuses it before
// allocating, and files of an allowed size still decode.
TEST_F(ImageLimitsTest, DecodersRefuseDeclaredSizesPastTheLimits) {
  struct Case {
    const char* name;
    Bytes file;
  };
  const auto smallJpeg = temp.path() / "small.jpg";
  testing::writeJpeg(smallJpeg, 16, 16, 3);
  // Both "large" files keep their sides within 16384 and fail on bytes alone: 12000 × 12000 × 3 is
  // 432,000,000.
  const std::vector<Case> cases = {
      {"wide.png", zeroPng(16385, 1, 2)},
      {"tall.png", zeroPng(1, 16385, 2)},
      {"large.png", zeroPng(16384, 4097, 6)},
      {"wide.jpg", jpegDeclaring(smallJpeg, 16385, 16)},
      {"large.jpg", jpegDeclaring(smallJpeg, 12000, 12000)},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.name, c.file);
    const TileGrid grid{2, 2};
    const bool png = std::string(c.name).ends_with(".png");
    EXPECT_FALSE(png ? decodePngImage(path.c_str()).has_value() : decodeJpegImage(path.c_str()).has_value())
        << c.name;
    EXPECT_FALSE(png ? decodePngTiles(path.c_str(), grid).has_value() : decodeJpegTiles(path.c_str(), grid).has_value())
        << c.name;
  }
  const auto image = decodeJpegImage(smallJpeg.c_str());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16);
  const std::string allowed = write("allowed.png", zeroPng(16384, 1, 6));
  const auto tiles = decodePngTiles(allowed.c_str(), TileGrid{2, 1});
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->tileWidth, 8192);
}

}  // namespace
}  // namespace texplug
