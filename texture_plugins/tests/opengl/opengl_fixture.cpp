/*
 * Plays the engine for a single-texture plug-in: opens its library, resolves the exports, and
 * sends it device and render events. An OpenGL context is current on one thread at a time, so the
 * context is created, used and destroyed through onRenderThread. Tests mostly call load, which
 * chains decode, upload and readBack.
 */
#include "opengl_fixture.h"

#include <GL/gl.h>
#include "built_paths.h"

namespace texplug::testing {

PictorTest::PictorTest() : SingleTextureFixture(testkit::builtPath(PICTOR_LIBRARY)) {}
GlazierTest::GlazierTest() : SingleTextureFixture(testkit::builtPath(GLAZIER_LIBRARY)) {}

void SingleTextureFixture::SetUp() {
  auto opened = platform::DynamicLibrary::open(libraryPath_);
  ASSERT_TRUE(opened) << opened.error();
  library_ = std::move(*opened);
  resolveEntryPoints(library_, api);
  api.prepare = exportedFunction<decltype(api.prepare)>(library_, "PrepareImagePlugin");
  api.width = exportedFunction<decltype(api.width)>(library_, "GetWidth");
  api.height = exportedFunction<decltype(api.height)>(library_, "GetHeight");
  api.textureHandle = exportedFunction<decltype(api.textureHandle)>(library_, "GetTextureHandle");
  api.setTextureToRemove = exportedFunction<decltype(api.setTextureToRemove)>(library_, "SetTextureToRemove");
  // Stops here if an export did not resolve, before anything is called through its pointer.
  ASSERT_FALSE(HasFailure());

  engine_ = std::make_unique<TestEngine>(ENGINE_RENDERER_OPENGL_CORE);
  engine_->onRenderThread([this] {
    context_ = std::make_unique<testkit::OsMesaContext>();
    ASSERT_TRUE(context_->makeCurrent()) << "no OSMesa context";
  });
  api.load(engine_->interfaces());
  loaded_ = true;
  engine_->deviceEvent(ENGINE_DEVICE_EVENT_INITIALIZE);
}

// The plug-in unloads while the engine it registered with still exists, and the context goes
// before the engine that runs its thread. SetUp may have stopped before creating an engine, hence
// the check.
void SingleTextureFixture::TearDown() {
  closeLibrary();
  if (engine_) {
    engine_->onRenderThread([this] { context_.reset(); });
    engine_.reset();
  }
}

void SingleTextureFixture::closeLibrary() {
  // The flag lets a test close the library itself: the call from TearDown then skips unload.
  if (loaded_) api.unload();
  loaded_ = false;
  library_.close();
}

bool SingleTextureFixture::decode(const std::filesystem::path& path, int filterMode) {
  api.prepare(path.c_str(), 0, filterMode);
  event(SINGLE_TEXTURE_EVENT_DECODE);
  return waitForDecode(api);
}

// Unloading waits for a running decode, and loading again registers the plug-in for further
// events. Afterwards the decoded flag is final for that decode.
void SingleTextureFixture::settle() {
  api.unload();
  api.load(engine_->interfaces());
}

std::optional<TextureContents> SingleTextureFixture::upload() {
  event(SINGLE_TEXTURE_EVENT_UPLOAD);
  if (api.checkGpu() != 1) return std::nullopt;
  return readBack(api.textureHandle());
}

std::optional<TextureContents> SingleTextureFixture::readBack(uint32_t texture) {
  std::optional<TextureContents> contents;
  engine_->onRenderThread([&] {
    // Tested before the bind, because binding can itself turn an unused name into a texture. The
    // caller gets nullopt for such a name.
    if (!glIsTexture(texture)) return;
    TextureContents read;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &read.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &read.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &read.internalFormat);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &read.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &read.magFilter);
    // Four bytes a pixel whatever the internal format, and rows without padding: 6 × 4 pixels take
    // 96 bytes.
    read.rgba.resize(static_cast<size_t>(read.width) * read.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.rgba.data());
    contents = std::move(read);
  });
  return contents;
}

bool SingleTextureFixture::isTexture(uint32_t texture) {
  bool is = false;
  engine_->onRenderThread([&] { is = glIsTexture(texture) == GL_TRUE; });
  return is;
}

// Uses EXPECT because ASSERT cannot return from a function with a result; after a failure the
// caller gets default contents.
TextureContents SingleTextureFixture::load(const std::filesystem::path& path, int filterMode) {
  EXPECT_TRUE(decode(path, filterMode)) << path << " did not decode";
  auto contents = upload();
  EXPECT_TRUE(contents) << path << " did not upload";
  return contents.value_or(TextureContents{});
}

void expectBottomUp(const TextureContents& texture, const RgbaImage& image, int tolerance, bool withAlpha) {
  ASSERT_EQ(texture.width, image.width);
  ASSERT_EQ(texture.height, image.height);
  int worst = 0;
  int badAlpha = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Texture row 0 is the image's bottom row: in an image 4 high, y = 0 is compared with
      // texture row 3.
      const uint8_t* actual = &texture.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
      worst = std::max(worst, sampleDifference(image.at(x, y), actual, 3));
      const uint8_t alpha = withAlpha ? image.at(x, y)[3] : 255;
      if (std::abs(int(actual[3]) - int(alpha)) > tolerance) ++badAlpha;
    }
  }
  EXPECT_LE(worst, tolerance);
  EXPECT_EQ(badAlpha, 0);
}

}  // namespace texplug::testing
