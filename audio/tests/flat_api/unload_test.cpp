#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "flat_fixture.h"

namespace {

using UnloadApi = FlatApi;

// The process's threads that the library named.
int libraryThreads() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream file(entry.path() / "comm");
    std::string name;
    if (std::getline(file, name) && name.starts_with("KYXA")) ++count;
  }
  return count;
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
// still running while the library's statics go would use them destroyed.
TEST_F(UnloadApi, UnloadingWithALiveContextJoinsItsThreads) {
  kyxAudioFlatContext* context = nullptr;
  const kyxAudioFlatConfiguration config = configuration(4, 48000, 256);
  ASSERT_EQ(FLAT(kyxAudio_CreateContext)(&context, &config), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 0.0f, 0.0f, -3.0f), 0);
  std::array<float, 256> voice{}, left{}, right{};
  voice[0] = 1.0f;
  for (int block = 0; block < 4; ++block) {
    std::uint32_t status = 0;
    ASSERT_EQ(FLAT(kyxAudio_SpatializeMonoSourceLR)(context, 0, &status, left.data(), right.data(), voice.data()),
              0);
  }
  ASSERT_GT(libraryThreadsOnce(true), 0);
  ASSERT_TRUE(library().close().has_value());
  EXPECT_EQ(libraryThreadsOnce(false), 0);
}

}  // namespace
