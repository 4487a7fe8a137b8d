// The tiled frame, shown through Vitrum (Tessel runs the same frame).
#include <sys/stat.h>

#include "tiles_fixture.h"

namespace texplug::testing {
namespace {

using Kind = RecordingDevice::Kind;

class TiledFrame : public VitrumTest {
 protected:
  std::filesystem::path image() {
    auto path = temp.path() / "image.png";
    if (!std::filesystem::exists(path)) writePng(path, patternPng(8, 6, 2));
    return path;
  }
};

TEST_F(TiledFrame, RegistersWithTheEngineAndTakesItsDevice) {
  EXPECT_EQ(engine().registeredCallbacks(), 1u);
  EXPECT_EQ(engine().rendererQueries(), 2);  // at load and at the initialise event

  // The initialise event replaces the device the uploads go to.
  RecordingDevice second;
  engine().setDevice(second.device());
  engine().deviceEvent(ENGINE_DEVICE_EVENT_SHUTDOWN);
  load(image(), 1, 1);
  EXPECT_EQ(device.textures.size(), 1u);
  engine().deviceEvent(ENGINE_DEVICE_EVENT_INITIALIZE);
  load(image(), 1, 1);
  EXPECT_EQ(second.textures.size(), 1u);

  api.unload();
  EXPECT_EQ(engine().registeredCallbacks(), 0u);
  api.load(engine().interfaces());
}

TEST_F(TiledFrame, DescribesEveryTileTextureAndView) {
  load(image(), 2, 3, 0, 1);
  ASSERT_EQ(device.textures.size(), 6u);
  for (const auto& texture : device.textures) {
    const GfxTexture2DDesc& d = texture.desc;
    EXPECT_EQ(d.width, 4u);
    EXPECT_EQ(d.height, 2u);
    EXPECT_EQ(d.mipLevels, 1u);
    EXPECT_EQ(d.arraySize, 1u);
    EXPECT_EQ(d.format, 28u);
    EXPECT_EQ(d.sampleCount, 1u);
    EXPECT_EQ(d.sampleQuality, 0u);
    EXPECT_EQ(d.usage, 0u);
    EXPECT_EQ(d.bindFlags, 8u);
    EXPECT_EQ(d.cpuAccessFlags, 0u);
    EXPECT_EQ(d.miscFlags, 0u);
    EXPECT_EQ(texture.rowPitch, 16u);
    EXPECT_EQ(texture.slicePitch, 0u);
    EXPECT_EQ(texture.object->references, 1u) << "only its view holds the texture";
  }
  for (int tile = 0; tile < 6; ++tile) {
    const auto* view = device.viewOf(api.textureHandle(tile));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->texture, device.textures[static_cast<size_t>(tile)].object);
    EXPECT_EQ(view->desc.format, 28u);
    EXPECT_EQ(view->desc.viewDimension, 4u);
    EXPECT_EQ(view->desc.mostDetailedMip, 0u);
    EXPECT_EQ(view->desc.mipLevels, 1u);
    EXPECT_EQ(view->object->references, 1u);
  }
  EXPECT_EQ(api.textureHandle(6), nullptr);
  EXPECT_EQ(api.textureHandle(-1), nullptr);

  load(image(), 1, 1, 0, 0);
  EXPECT_EQ(device.views.back().desc.mipLevels, UINT32_MAX) << "any flag but 1 covers every level";
}

TEST_F(TiledFrame, CreatesOneSamplerAnUpload) {
  struct Mode {
    int mode;
    uint32_t filter;
    uint32_t maxAnisotropy;
  };
  const Mode modes[] = {{0, 0x14, 0}, {1, 0x15, 0}, {2, 0x55, 16}, {3, 0, 0}};
  for (const Mode& m : modes) {
    load(image(), 2, 2, m.mode);
    const GfxSamplerDesc& s = device.samplers.back().desc;
    EXPECT_EQ(s.filter, m.filter) << "mode " << m.mode;
    EXPECT_EQ(s.maxAnisotropy, m.maxAnisotropy) << "mode " << m.mode;
    EXPECT_EQ(s.addressU, 1u);
    EXPECT_EQ(s.addressV, 1u);
    EXPECT_EQ(s.addressW, 1u);
    EXPECT_EQ(s.mipLodBias, 0.0f);
    EXPECT_EQ(s.comparisonFunc, 8u);
    EXPECT_EQ(s.minLod, 0.0f);
    EXPECT_EQ(s.maxLod, 0.0f);
    EXPECT_EQ(device.liveObjects(Kind::Sampler), 1u) << "the earlier sampler is let go";
  }
  EXPECT_EQ(device.samplers.size(), 4u);
  api.unload();
  EXPECT_EQ(device.liveObjects(Kind::Sampler), 0u);
  api.load(engine().interfaces());
}

TEST_F(TiledFrame, UploadsOnceAfterEachDecode) {
  api.prepare(image().c_str(), 1, 0, 2, 2);
  settle();
  writePng(temp.path() / "other.png", patternPng(4, 4, 2));
  api.prepare((temp.path() / "other.png").c_str(), 1, 0, 1, 1);
  event(TILED_TEXTURE_EVENT_UPLOAD);  // possibly before the decode ends: then it does nothing
  settle();
  const size_t before = device.textures.size();
  EXPECT_LE(before, 1u);
  if (before == 0) {
    event(TILED_TEXTURE_EVENT_UPLOAD);
    EXPECT_EQ(device.textures.size(), 1u);
  }
  event(TILED_TEXTURE_EVENT_UPLOAD);  // the tiles went with the first upload
  EXPECT_EQ(device.textures.size(), 1u);
  EXPECT_EQ(api.checkGpu(), 1);
}

TEST_F(TiledFrame, NoUploadWithoutADecode) {
  // A prepare clears what an earlier test of this process decoded and uploaded; its
  // decode of a missing file decodes nothing.
  api.prepare((temp.path() / "missing.png").c_str(), 1, 0, 1, 1);
  settle();
  event(TILED_TEXTURE_EVENT_UPLOAD);
  EXPECT_EQ(api.checkGpu(), 0);
  EXPECT_TRUE(device.textures.empty());
}

TEST_F(TiledFrame, ReleasesTheObjectToRemoveOnce) {
  load(image(), 2, 1);
  void* view = api.textureHandle(0);
  api.setTextureToRemove(view);
  EXPECT_EQ(api.checkClear(), 0);
  event(TILED_TEXTURE_EVENT_RELEASE);
  EXPECT_EQ(api.checkClear(), 1);
  EXPECT_EQ(device.viewOf(view)->object->references, 0u);
  EXPECT_EQ(device.viewOf(view)->texture->references, 0u) << "the texture goes with its view";
  event(TILED_TEXTURE_EVENT_RELEASE);  // nothing left to remove
  EXPECT_EQ(device.overReleases(), 0);
  EXPECT_EQ(device.viewOf(api.textureHandle(1))->object->references, 1u);

  api.setTextureToRemove(nullptr);
  event(TILED_TEXTURE_EVENT_RELEASE);
  EXPECT_EQ(api.checkClear(), 0);
  event(3);
  EXPECT_EQ(device.overReleases(), 0);
}

TEST_F(TiledFrame, KeepsEarlierViewsForTheHost) {
  load(image(), 1, 1);
  void* first = api.textureHandle(0);
  load(image(), 1, 1);
  EXPECT_NE(api.textureHandle(0), first);
  EXPECT_EQ(device.viewOf(first)->object->references, 1u);
}

TEST_F(TiledFrame, RefusesGridsWithoutTilesAndLongPaths) {
  struct Refused {
    int across;
    int down;
  };
  for (const Refused& r : {Refused{0, 1}, Refused{1, 0}, Refused{-2, 3}, Refused{3, -1}}) {
    decodeAndSettle(image(), r.across, r.down);
    EXPECT_EQ(api.checkPng(), 0) << r.across << " × " << r.down;
  }
  // More tiles across than pixels leaves every tile empty.
  decodeAndSettle(image(), 9, 1);
  EXPECT_EQ(api.checkPng(), 0);

  const std::string tooLong = temp.path().string() + "/" + std::string(500, 'p');
  api.prepare(tooLong.c_str(), 1, 0, 1, 1);
  settle();
  EXPECT_EQ(api.checkPng(), 0);
  EXPECT_TRUE(decode(image(), 1, 1));
}

TEST_F(TiledFrame, ReleasesWhatWasMadeWhenTheDeviceRefuses) {
  struct Refusal {
    const char* what;
    bool texture;
    size_t at;
  };
  for (const Refusal& r : {Refusal{"texture", true, 2}, Refusal{"view", false, 3}, Refusal{"first texture", true, 0}}) {
    ASSERT_TRUE(decode(image(), 2, 2)) << r.what;
    if (r.texture) {
      device.refuseTexture(r.at);
    } else {
      device.refuseView(r.at);
    }
    event(TILED_TEXTURE_EVENT_UPLOAD);
    EXPECT_EQ(api.checkGpu(), 0) << r.what;
    EXPECT_EQ(device.liveObjects(Kind::Texture), 0u) << r.what;
    EXPECT_EQ(device.liveObjects(Kind::View), 0u) << r.what;
    EXPECT_EQ(device.overReleases(), 0) << r.what;
  }
}

TEST_F(TiledFrame, UnloadWaitsForARunningDecode) {
  // A FIFO holds the decode in its open until the test writes the image.
  const auto fifo = temp.path() / "slow.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  writePng(temp.path() / "image.png", patternPng(8, 8, 6));
  api.prepare(fifo.c_str(), 1, 0, 2, 2);

  ASSERT_NO_FATAL_FAILURE(expectUnloadWaitsForDecode(api, fifo, temp.path() / "image.png"));

  api.load(engine().interfaces());
  closeLibrary();
  // Linked -z nodelete: a decode thread returns through the plug-in's code after its
  // end is signalled, so the plug-in stays mapped.
  EXPECT_TRUE(platform::DynamicLibrary::findLoaded(libraryPath())) << "the plug-in was unmapped";
}

}  // namespace
}  // namespace texplug::testing
