#include "tiles_fixture.h"

namespace texplug::testing {
namespace {

// libjpeg-turbo here and ImageMagick's own reading may round a sample apart.
constexpr int kJpegTolerance = 3;

struct GridCase {
  const char* name;
  int width;
  int height;
  int across;
  int down;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class TesselCuts : public TesselTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(TesselCuts, UploadsEachTileRowsBottomUp) {
  const GridCase& c = GetParam();
  const auto path = temp.path() / "image.jpg";
  writeJpeg(path, c.width, c.height, 3);
  load(path, c.across, c.down);
  ASSERT_EQ(device.views.size(), static_cast<size_t>(c.across * c.down));
  expectTiles(api, device, imageMagickPixels(path), c.across, c.down, kJpegTolerance, false);
}

INSTANTIATE_TEST_SUITE_P(Grids, TesselCuts,
                         ::testing::Values(GridCase{"FourByTwo", 1000, 600, 4, 2},
                                           // tiles of 33 × 33: image row 99 and column 99 are in none
                                           GridCase{"ThreeByThree", 100, 100, 3, 3},
                                           GridCase{"OneTile", 37, 21, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TesselTest, DecodesGreyAndProgressiveFiles) {
  writeJpeg(temp.path() / "grey.jpg", 20, 10, 1);
  writeJpeg(temp.path() / "colour.jpg", 20, 10, 3);
  const auto progressive = temp.path() / "progressive.jpg";
  convert({(temp.path() / "colour.jpg").string(), "-interlace", "JPEG", progressive.string()});
  for (const auto& path : {temp.path() / "grey.jpg", progressive}) {
    const size_t before = device.views.size();
    load(path, 2, 1);
    ASSERT_EQ(device.views.size(), before + 2);
    const RgbaImage image = imageMagickPixels(path);
    expectTiles(api, device, image, 2, 1, kJpegTolerance, false);
  }
}

TEST_F(TesselTest, HandsOutTheLastTextureAliveAsLongAsItsView) {
  writeJpeg(temp.path() / "image.jpg", 8, 8, 3);
  load(temp.path() / "image.jpg", 2, 2);
  auto lastTexPointer = exported<void* (*)()>("LastTexPointer");
  ASSERT_NE(lastTexPointer, nullptr);
  void* lastView = api.textureHandle(3);
  EXPECT_EQ(lastTexPointer(), device.viewOf(lastView)->texture);
  EXPECT_EQ(device.viewOf(lastView)->texture->references, 1u);  // the view's own

  api.setTextureToRemove(lastView);
  event(TILED_TEXTURE_EVENT_RELEASE);
  EXPECT_EQ(device.viewOf(lastView)->texture->references, 0u);
}

TEST_F(TesselTest, StartsCleared) { EXPECT_EQ(api.checkClear(), 1); }

TEST_F(TesselTest, RefusesFilesItCannotDecode) {
  const auto cmyk = temp.path() / "cmyk.jpg";
  writeJpeg(temp.path() / "colour.jpg", 8, 8, 3);
  convert({(temp.path() / "colour.jpg").string(), "-colorspace", "CMYK", cmyk.string()});
  for (const auto& path : {cmyk, temp.write("text.jpg", "not a JPEG file"), temp.path() / "missing.jpg"}) {
    decodeAndSettle(path, 1, 1);
    EXPECT_EQ(api.checkPng(), 0) << path;
  }
}

}  // namespace
}  // namespace texplug::testing
