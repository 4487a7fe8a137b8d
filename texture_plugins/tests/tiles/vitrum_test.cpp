#include "tiles_fixture.h"

namespace texplug::testing {
namespace {

struct PngCase {
  const char* name;
  PngFile file;
  bool withAlpha;
  int tolerance = 0;  // 16-bit samples are cut to their high byte; ImageMagick rounds
};

void PrintTo(const PngCase& c, std::ostream* out) { *out << c.name; }

PngFile withPaletteAlpha(PngFile file) {
  for (int i = 0; i < 16; ++i) file.transparency.push_back(static_cast<uint8_t>(255 - i * 15));
  return file;
}

class VitrumDecodes : public VitrumTest, public ::testing::WithParamInterface<PngCase> {};

TEST_P(VitrumDecodes, UploadsFourBytesAPixel) {
  const PngCase& c = GetParam();
  const auto path = temp.path() / "image.png";
  writePng(path, c.file);
  load(path, 2, 2);
  expectTiles(api, device, imageMagickPixels(path), 2, 2, c.tolerance, c.withAlpha);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VitrumDecodes,
    ::testing::Values(PngCase{"Rgb", patternPng(8, 6, 2), false}, PngCase{"Rgba", patternPng(8, 6, 6), true},
                      PngCase{"Grey", patternPng(8, 6, 0), false}, PngCase{"GreyAlpha", patternPng(8, 6, 4), true},
                      PngCase{"Palette", patternPng(9, 7, 3), false},
                      PngCase{"PaletteTransparency", withPaletteAlpha(patternPng(9, 7, 3)), true},
                      PngCase{"Rgb16", patternPng(8, 6, 2, 16), false, 1},
                      PngCase{"Interlaced", interlaced(patternPng(17, 13, 6)), true},
                      PngCase{"Width5", patternPng(5, 4, 2), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VitrumTest, CutsLargeImagesIntoTheGrid) {
  const auto path = temp.path() / "large.png";
  writePng(path, patternPng(1000, 600, 2));
  load(path, 4, 2);
  expectTiles(api, device, imageMagickPixels(path), 4, 2, 0, false);
  writePng(path, patternPng(100, 100, 6));
  load(path, 3, 3);
  expectTiles(api, device, imageMagickPixels(path), 3, 3, 0, true);
}

TEST_F(VitrumTest, AnswersTheImageSizeUnderDecoratedNames) {
  auto width = exported<int32_t (*)()>("_Z8GetWidthv");
  auto height = exported<int32_t (*)()>("_Z9GetHeightv");
  ASSERT_TRUE(width && height);
  writePng(temp.path() / "image.png", patternPng(11, 7, 2));
  load(temp.path() / "image.png", 2, 3);
  EXPECT_EQ(width(), 11);
  EXPECT_EQ(height(), 7);
  EXPECT_EQ(api.tileWidth(), 5);
  EXPECT_EQ(api.tileHeight(), 2);
}

TEST_F(VitrumTest, StartsNotCleared) { EXPECT_EQ(api.checkClear(), 0); }

TEST_F(VitrumTest, RefusesFilesThatAreNotPng) {
  writeJpeg(temp.path() / "photo.png", 4, 4, 3);
  for (const auto& path : {temp.write(".png", "a text file, not an image\n"), temp.path() / "photo.png",
                           temp.path() / "missing.png"}) {
    decodeAndSettle(path, 1, 1);
    EXPECT_EQ(api.checkPng(), 0) << path;
  }
}

}  // namespace
}  // namespace texplug::testing
