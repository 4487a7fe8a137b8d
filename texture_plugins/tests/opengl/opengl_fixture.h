#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SingleTexturePlugin.h"
#include "platform/dynamic_library.h"
#include "plugin_library.h"
#include "test_engine.h"
#include "test_images.h"
#include "testkit/osmesa_context.h"
#include "testkit/temp_dir.h"

namespace texplug::testing {

// The exports of a single-texture plug-in.
struct SingleTextureApi : EngineEntryPoints {
  decltype(&PrepareImagePlugin) prepare = nullptr;
  decltype(&GetWidth) width = nullptr;
  decltype(&GetHeight) height = nullptr;
  decltype(&GetTextureHandle) textureHandle = nullptr;
  decltype(&SetTextureToRemove) setTextureToRemove = nullptr;
};

// What the render thread's context holds for a texture.
struct TextureContents {
  int width = 0;
  int height = 0;
  int internalFormat = 0;
  int minFilter = 0;
  int magFilter = 0;
  std::vector<uint8_t> rgba;  // level 0 as RGBA, rows in upload order
};

// Loads a single-texture plug-in into a test engine whose render thread has an
// OSMesa context, the way the engine loads it.
class SingleTextureFixture : public ::testing::Test {
 protected:
  explicit SingleTextureFixture(std::string library) : libraryPath_(std::move(library)) {}
  void SetUp() override;
  void TearDown() override;

  // Prepares path and sends render event 1; true once CheckPNG answers 1.
  bool decode(const std::filesystem::path& path, int filterMode = 0);
  // Unloads the plug-in, which waits for a running decode, and loads it again.
  void settle();
  void event(int id) { engine_->renderEvent(api.renderEventFunc(), id); }
  // Uploads (render event 2) and reads the texture back.
  std::optional<TextureContents> upload();
  std::optional<TextureContents> readBack(uint32_t texture);
  bool isTexture(uint32_t texture);
  // Decodes and uploads, expecting both to work.
  TextureContents load(const std::filesystem::path& path, int filterMode = 0);

  TestEngine& engine() { return *engine_; }
  void closeLibrary();
  const std::string& libraryPath() const { return libraryPath_; }

  SingleTextureApi api;
  testkit::TempDir temp;

 private:
  std::string libraryPath_;
  platform::DynamicLibrary library_;
  std::unique_ptr<TestEngine> engine_;
  std::unique_ptr<testkit::OsMesaContext> context_;
  bool loaded_ = false;
};

class PictorTest : public SingleTextureFixture {
 protected:
  PictorTest();
};

class GlazierTest : public SingleTextureFixture {
 protected:
  GlazierTest();
};

// Expects a read-back, rows bottom-up, to hold the image's pixels within tolerance;
// alpha 255 unless withAlpha.
void expectBottomUp(const TextureContents& texture, const RgbaImage& image, int tolerance, bool withAlpha);

}  // namespace texplug::testing
