#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "TiledTexturePlugin.h"
#include "platform/dynamic_library.h"
#include "plugin_library.h"
#include "recording_device.h"
#include "test_engine.h"
#include "test_images.h"
#include "testkit/temp_dir.h"

namespace texplug::testing {

// The exports every tiled plug-in has, and the two size getters each names its own way.
struct TiledApi : EngineEntryPoints {
  decltype(&PrepareTexture) prepare = nullptr;
  decltype(&GetTextureHandle) textureHandle = nullptr;
  decltype(&SetTextureToRemove) setTextureToRemove = nullptr;
  int32_t (*tileWidth)() = nullptr;
  int32_t (*tileHeight)() = nullptr;
};

// Loads a tiled plug-in into a test engine whose Direct3D 11 interface hands out a
// recording device.
class TiledFixture : public ::testing::Test {
 protected:
  TiledFixture(std::string library, const char* tileWidthGetter, const char* tileHeightGetter)
      : libraryPath_(std::move(library)), tileWidthGetter_(tileWidthGetter), tileHeightGetter_(tileHeightGetter) {}
  void SetUp() override;
  void TearDown() override;

  // Prepares path; true once CheckPNG answers 1.
  bool decode(const std::filesystem::path& path, int32_t across, int32_t down, int32_t filterMode = 0,
              uint8_t viewMipFlag = 1);
  // Prepares path and waits for the decode thread to end, however it ends.
  void decodeAndSettle(const std::filesystem::path& path, int32_t across, int32_t down);
  // Unloads the plug-in, which waits for a running decode, and loads it again.
  void settle();
  void event(int id) { engine_->renderEvent(api.renderEventFunc(), id); }
  // Decodes and uploads, expecting both to work.
  void load(const std::filesystem::path& path, int32_t across, int32_t down, int32_t filterMode = 0,
            uint8_t viewMipFlag = 1);

  template <class Function>
  Function exported(const char* name) {
    return exportedFunction<Function>(library_, name);
  }

  TestEngine& engine() { return *engine_; }
  void closeLibrary();
  const std::string& libraryPath() const { return libraryPath_; }

  TiledApi api;
  RecordingDevice device;
  testkit::TempDir temp;

 private:
  std::string libraryPath_;
  const char* tileWidthGetter_;
  const char* tileHeightGetter_;
  platform::DynamicLibrary library_;
  std::unique_ptr<TestEngine> engine_;
  bool loaded_ = false;
};

class TesselTest : public TiledFixture {
 protected:
  TesselTest();
};

class VitrumTest : public TiledFixture {
 protected:
  VitrumTest();
};

// Expects the views' textures of the last upload (the last across × down of the
// device's views) to hold the image's tiles: 4 bytes a pixel, each tile's rows
// bottom-up; alpha 255 unless withAlpha.
void expectTiles(const TiledApi& api, const RecordingDevice& device, const RgbaImage& image, int across, int down,
                 int tolerance, bool withAlpha);

}  // namespace texplug::testing
