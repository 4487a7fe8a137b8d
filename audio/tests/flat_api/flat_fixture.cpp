/*
 * Makes contexts in the loaded library and destroys them after each test.
 */
#include "flat_fixture.h"
#include "built_paths.h"

FlatApi::FlatApi() : LibraryFixture(testkit::builtPath(AUDIO_LIBRARY)) {}

kyxAudioFlatContext* FlatApi::createContext(int voices, int rate, int block) {
  const kyxAudioFlatConfiguration config = configuration(voices, rate, block);
  kyxAudioFlatContext* context = nullptr;
  // EXPECT_EQ, because ASSERT_EQ cannot be used in a function that returns a value; callers check
  // for null.
  EXPECT_EQ(FLAT(kyxAudio_CreateContext)(&context, &config), 0);
  if (context) contexts.push_back(context);
  return context;
}

void FlatApi::TearDown() {
  // A test that unloaded the library itself made none through createContext.
  if (!contexts.empty()) {
    // Looked up before the base class tears down.
    auto destroy = FLAT(kyxAudio_DestroyContext);
    for (kyxAudioFlatContext* context : contexts) destroy(context);
  }
  contexts.clear();
  LibraryFixture::TearDown();
}
