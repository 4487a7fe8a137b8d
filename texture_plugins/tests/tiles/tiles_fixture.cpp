#include "tiles_fixture.h"
#include "built_paths.h"

namespace texplug::testing {

TesselTest::TesselTest() : TiledFixture(testkit::builtPath(TESSEL_LIBRARY), "GetTileWidth", "GetTileHeight") {}
VitrumTest::VitrumTest() : TiledFixture(testkit::builtPath(VITRUM_LIBRARY), "getPreparedBitmapTileWidth", "getPreparedBitmapTileHeight") {}

void TiledFixture::SetUp() {
  auto opened = platform::DynamicLibrary::open(libraryPath_);
  ASSERT_TRUE(opened) << opened.error();
  library_ = std::move(*opened);
  resolveEntryPoints(library_, api);
  api.prepare = exported<decltype(api.prepare)>("PrepareTexture");
  api.textureHandle = exported<decltype(api.textureHandle)>("GetTextureHandle");
  api.setTextureToRemove = exported<decltype(api.setTextureToRemove)>("SetTextureToRemove");
  api.tileWidth = exported<decltype(api.tileWidth)>(tileWidthGetter_);
  api.tileHeight = exported<decltype(api.tileHeight)>(tileHeightGetter_);
  ASSERT_FALSE(HasFailure());

  engine_ = std::make_unique<TestEngine>(ENGINE_RENDERER_D3D11, device.device());
  api.load(engine_->interfaces());
  loaded_ = true;
  engine_->deviceEvent(ENGINE_DEVICE_EVENT_INITIALIZE);
}

void TiledFixture::TearDown() {
  closeLibrary();
  engine_.reset();
}

void TiledFixture::closeLibrary() {
  if (loaded_) api.unload();
  loaded_ = false;
  library_.close();
}

bool TiledFixture::decode(const std::filesystem::path& path, int32_t across, int32_t down, int32_t filterMode,
                          uint8_t viewMipFlag) {
  api.prepare(path.c_str(), viewMipFlag, filterMode, across, down);
  return waitForDecode(api);
}

void TiledFixture::decodeAndSettle(const std::filesystem::path& path, int32_t across, int32_t down) {
  api.prepare(path.c_str(), 1, 0, across, down);
  settle();
}

void TiledFixture::settle() {
  api.unload();
  api.load(engine_->interfaces());
}

void TiledFixture::load(const std::filesystem::path& path, int32_t across, int32_t down, int32_t filterMode,
                        uint8_t viewMipFlag) {
  EXPECT_TRUE(decode(path, across, down, filterMode, viewMipFlag)) << path << " did not decode";
  event(TILED_TEXTURE_EVENT_UPLOAD);
  EXPECT_EQ(api.checkGpu(), 1) << path << " did not upload";
}

void expectTiles(const TiledApi& api, const RecordingDevice& device, const RgbaImage& image, int across, int down,
                 int tolerance, bool withAlpha) {
  const int tileWidth = image.width / across;
  const int tileHeight = image.height / down;
  EXPECT_EQ(api.tileWidth(), tileWidth);
  EXPECT_EQ(api.tileHeight(), tileHeight);
  int worst = 0;
  int badAlpha = 0;
  for (int tile = 0; tile < across * down; ++tile) {
    const RecordingDevice::View* view = device.viewOf(api.textureHandle(tile));
    ASSERT_NE(view, nullptr) << "tile " << tile;
    const RecordingDevice::Texture* texture = nullptr;
    for (const auto& made : device.textures) {
      if (made.object == view->texture) texture = &made;
    }
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->desc.width, static_cast<uint32_t>(tileWidth));
    ASSERT_EQ(texture->desc.height, static_cast<uint32_t>(tileHeight));
    ASSERT_EQ(texture->rowPitch, static_cast<uint32_t>(tileWidth * 4));
    const int left = tile % across * tileWidth;
    const int top = tile / across * tileHeight;
    for (int r = 0; r < tileHeight; ++r) {
      const uint8_t* row = texture->data.data() + static_cast<size_t>(tileHeight - 1 - r) * texture->rowPitch;
      for (int x = 0; x < tileWidth; ++x) {
        const uint8_t* expected = image.at(left + x, top + r);
        worst = std::max(worst, sampleDifference(expected, row + x * 4, 3));
        const int alpha = withAlpha ? expected[3] : 255;
        if (std::abs(row[x * 4 + 3] - alpha) > tolerance) ++badAlpha;
      }
    }
  }
  EXPECT_LE(worst, tolerance);
  EXPECT_EQ(badAlpha, 0);
}

}  // namespace texplug::testing
