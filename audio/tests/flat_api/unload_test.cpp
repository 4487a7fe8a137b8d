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

// A host may unload the library with a context it never destroyed. Its threads
// must not outlive the unload: one woken after it would run in unmapped code, one
// still running while the library's statics go would use them destroyed. Answers
// the library's threads left after the unload, or -1 when a step failed.
int unloadWithALiveContext(UnloadApi& test) {
  kyxAudioFlatContext* context = nullptr;
  const kyxAudioFlatConfiguration config{20, 4, 48000, 256, 0};
  if (test.exported<decltype(&kyxAudio_CreateContext)>("kyxAudio_CreateContext")(&context, &config) != 0) return -1;
  const auto spatialize =
      test.exported<decltype(&kyxAudio_SpatializeMonoSourceLR)>("kyxAudio_SpatializeMonoSourceLR");
  std::array<float, 256> voice{}, left{}, right{};
  voice[0] = 1.0f;
  for (int block = 0; block < 4; ++block) {
    std::uint32_t status = 0;
    if (spatialize(context, 0, &status, left.data(), right.data(), voice.data()) != 0) return -1;
  }
  if (libraryThreadsOnce(true) == 0 || !test.library().close()) return -1;
  return libraryThreadsOnce(false);
}

// In a process of its own: a thread-local scratch that an earlier test gave the host
// thread keeps the library loaded for the rest of its process.
TEST_F(UnloadApi, UnloadingWithALiveContextJoinsItsThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(unloadWithALiveContext(*this)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
