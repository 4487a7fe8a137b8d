#include <algorithm>
#include <array>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "flat_fixture.h"
#include "testkit/thread_names.h"

namespace {

class UnloadApi : public FlatApi {
 public:
  using FlatApi::exported;
  using FlatApi::library;
  using FlatApi::path;
};

// The process's threads that the library named.
int libraryThreads() {
  const auto names = testkit::threadNames();
  return int(std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.starts_with("KYXA"); }));
}

// A thread names itself once it runs, and a joined one can stay listed for a moment
// after its join returns: the count is read until some are (or none is) listed, for
// at most a second.
int libraryThreadsOnce(bool listed) {
  int count = libraryThreads();
  for (int read = 0; read < 200 && (count != 0) != listed; ++read) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = libraryThreads();
  }
  return count;
}

// A host may unload the library with a context it never destroyed. The library stays
// mapped with its threads running, and opening it again gives the same image, whose
// context the host can still destroy. Answers 0 when all of that held, else the step
// that failed.
int unloadWithALiveContext(UnloadApi& test) {
  kyxAudioFlatContext* context = nullptr;
  const kyxAudioFlatConfiguration config{20, 4, 48000, 256, 0};
  const auto create = test.exported<decltype(&kyxAudio_CreateContext)>("kyxAudio_CreateContext");
  const auto spatialize =
      test.exported<decltype(&kyxAudio_SpatializeMonoSourceLR)>("kyxAudio_SpatializeMonoSourceLR");
  const auto destroyBefore = test.exported<decltype(&kyxAudio_DestroyContext)>("kyxAudio_DestroyContext");
  if (create(&context, &config) != 0) return 1;
  std::array<float, 256> voice{}, left{}, right{};
  voice[0] = 1.0f;
  for (int block = 0; block < 4; ++block) {
    std::uint32_t status = 0;
    if (spatialize(context, 0, &status, left.data(), right.data(), voice.data()) != 0) return 2;
  }
  if (libraryThreadsOnce(true) == 0) return 3;
  const std::string path = test.path();
  if (!test.library().close()) return 4;
  if (!platform::DynamicLibrary::findLoaded(path)) return 5;  // unmapped under its threads
  if (libraryThreads() == 0) return 6;
  auto again = platform::DynamicLibrary::open(path);
  if (!again) return 7;
  const auto destroy = again->function<decltype(&kyxAudio_DestroyContext)>("kyxAudio_DestroyContext");
  if (!destroy) return 8;
  if (*destroy != destroyBefore) return 9;  // the same image, whose context it still is
  (*destroy)(context);
  return libraryThreadsOnce(false) == 0 ? 0 : 10;
}

// In a process of its own, which has no thread of the library yet.
TEST_F(UnloadApi, UnloadingWithALiveContextLeavesTheLibraryMappedAndRunning) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(unloadWithALiveContext(*this)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
