// The single-texture frame, shown through Glazier (Pictor runs the same frame).
#include <GL/gl.h>
#include <sys/stat.h>

#include "opengl_fixture.h"

namespace texplug::testing {
namespace {

class SingleTextureFrame : public GlazierTest {
 protected:
  std::filesystem::path image() {
    auto path = temp.path() / "image.png";
    if (!std::filesystem::exists(path)) writePng(path, patternPng(4, 4, 2));
    return path;
  }
};

TEST_F(SingleTextureFrame, RegistersWithTheEngineBetweenLoadAndUnload) {
  EXPECT_EQ(engine().registeredCallbacks(), 1u);
  EXPECT_EQ(engine().rendererQueries(), 2);  // at load and at the initialise event
  engine().deviceEvent(ENGINE_DEVICE_EVENT_SHUTDOWN);
  EXPECT_EQ(engine().rendererQueries(), 2);
  api.unload();
  EXPECT_EQ(engine().registeredCallbacks(), 0u);
  api.load(engine().interfaces());
}

TEST_F(SingleTextureFrame, SetsTheFiltersOfEachMode) {
  struct Mode {
    int mode;
    int minFilter;
    int magFilter;
  };
  const Mode modes[] = {{0, GL_NEAREST, GL_NEAREST},
                        {1, GL_LINEAR, GL_LINEAR},
                        {2, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                        {3, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR}};  // the driver's defaults
  for (const Mode& m : modes) {
    const auto texture = load(image(), m.mode);
    EXPECT_EQ(texture.minFilter, m.minFilter) << "mode " << m.mode;
    EXPECT_EQ(texture.magFilter, m.magFilter) << "mode " << m.mode;
  }
}

TEST_F(SingleTextureFrame, DecodesOnlyAtRenderEventOne) {
  api.prepare(image().c_str(), 0, 0);
  settle();
  EXPECT_EQ(api.checkPng(), 0);
  event(3);
  settle();
  EXPECT_EQ(api.checkPng(), 0);
  EXPECT_TRUE(decode(image()));
}

TEST_F(SingleTextureFrame, UploadsOnceAfterEachDecode) {
  api.prepare(image().c_str(), 0, 0);
  const uint32_t earlier = api.textureHandle();  // 0, or an earlier test's texture when run whole
  event(SINGLE_TEXTURE_EVENT_UPLOAD);  // nothing decoded yet
  EXPECT_EQ(api.checkGpu(), 0);
  EXPECT_EQ(api.textureHandle(), earlier);

  load(image());
  const uint32_t first = api.textureHandle();
  EXPECT_NE(first, 0u);
  event(SINGLE_TEXTURE_EVENT_UPLOAD);  // the pixels went with the first upload
  EXPECT_EQ(api.textureHandle(), first);

  load(image());
  const uint32_t second = api.textureHandle();
  EXPECT_NE(second, first);
  EXPECT_TRUE(isTexture(first)) << "a new image leaves the earlier texture alive";
}

TEST_F(SingleTextureFrame, PrepareClearsTheFlags) {
  load(image());
  api.setTextureToRemove(static_cast<int32_t>(api.textureHandle()));
  event(SINGLE_TEXTURE_EVENT_DELETE);
  ASSERT_EQ(api.checkClear(), 1);
  api.prepare(image().c_str(), 0, 0);
  EXPECT_EQ(api.checkPng(), 0);
  EXPECT_EQ(api.checkGpu(), 0);
  EXPECT_EQ(api.checkClear(), 0);
}

TEST_F(SingleTextureFrame, DeletesTheTextureToRemove) {
  load(image());
  const uint32_t first = api.textureHandle();
  load(image());
  const uint32_t second = api.textureHandle();

  api.setTextureToRemove(static_cast<int32_t>(first));
  api.setTextureToRemove(0);   // ignored
  api.setTextureToRemove(-5);  // ignored
  EXPECT_EQ(api.checkClear(), 0);
  event(SINGLE_TEXTURE_EVENT_DELETE);
  EXPECT_EQ(api.checkClear(), 1);
  EXPECT_FALSE(isTexture(first));
  EXPECT_TRUE(isTexture(second));

  // The name to remove went back to 0: another delete event touches nothing.
  api.prepare(image().c_str(), 0, 0);
  event(SINGLE_TEXTURE_EVENT_DELETE);
  EXPECT_EQ(api.checkClear(), 1);
  EXPECT_TRUE(isTexture(second));
}

// Directories nested so that the path to the file has exactly length bytes.
std::filesystem::path pathOfLength(const std::filesystem::path& root, size_t length) {
  const std::string file = "/x.png";
  std::string path = root.string();
  size_t need = length - path.size() - file.size();  // bytes of "/name" components
  while (need > 0) {
    const size_t take = need <= 201 ? need : (need - 201 < 2 ? need - 2 : 201);
    path += "/" + std::string(take - 1, 'd');
    need -= take;
  }
  std::filesystem::create_directories(path);
  return path + file;
}

TEST_F(SingleTextureFrame, RefusesPathsOf500BytesOrMore) {
  const auto longest = pathOfLength(temp.path(), 499);
  ASSERT_EQ(longest.string().size(), 499u);
  writePng(longest, patternPng(3, 2, 2));
  EXPECT_TRUE(decode(longest));

  const auto tooLong = pathOfLength(temp.path() / "e", 500);
  ASSERT_EQ(tooLong.string().size(), 500u);
  writePng(tooLong, patternPng(3, 2, 2));
  api.prepare(tooLong.c_str(), 0, 0);
  event(SINGLE_TEXTURE_EVENT_DECODE);
  settle();
  EXPECT_EQ(api.checkPng(), 0);
}

TEST_F(SingleTextureFrame, UnloadWaitsForARunningDecode) {
  // A FIFO holds the decode in its open until the test writes the image.
  const auto fifo = temp.path() / "slow.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  writePng(temp.path() / "image.png", patternPng(8, 8, 6));
  api.prepare(fifo.c_str(), 0, 0);
  event(SINGLE_TEXTURE_EVENT_DECODE);

  ASSERT_NO_FATAL_FAILURE(expectUnloadWaitsForDecode(api, fifo, temp.path() / "image.png"));

  api.load(engine().interfaces());
  closeLibrary();
  // Linked -z nodelete: a decode thread returns through the plug-in's code after its
  // end is signalled, so the plug-in stays mapped.
  EXPECT_TRUE(platform::DynamicLibrary::findLoaded(libraryPath())) << "the plug-in was unmapped";
}

}  // namespace
}  // namespace texplug::testing
