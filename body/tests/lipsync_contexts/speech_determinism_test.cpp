// The speech of the tests and of the network generator depends on what the process
// speaks alone: not on what else in it drew from the C library's random numbers,
// nor on the user's folders. Each run is the first utterance of a process of its
// own, as espeak-ng carries some state from one utterance to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "built_paths.h"
#include "speech_corpus.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

// A breathy variant: espeak-ng takes its noise from rand().
constexpr const char* kBreathy = "en-gb-x-rp+f2";

// The samples' bytes, from the helper run with the environment given to env(1).
std::string spokenElsewhere(const std::vector<std::string>& environment, int draws) {
  std::vector<std::string> argv = {"env"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.insert(argv.end(), {testkit::builtPath(LIPSYNC_SPOKEN_SAMPLES), std::to_string(draws), kBreathy,
                           lipsync_speech::heldOutPhrases().front()});
  const auto child = testkit::runProgram(argv);
  if (!child.has_value()) {
    ADD_FAILURE() << child.error();
    return {};
  }
  EXPECT_EQ(child->exitCode, 0);
  return child->output;
}

}  // namespace

TEST(LipSyncSpeechDeterminism, BreathyVoiceIsTheSameWhateverDrewRandomNumbersBefore) {
  const std::string plain = spokenElsewhere({}, 0);
  ASSERT_GT(plain.size(), 16000 * sizeof(float));
  // Bytes compared by size first: a failure's message stays short.
  const std::string drawn = spokenElsewhere({}, 1000);
  EXPECT_EQ(drawn.size(), plain.size());
  EXPECT_TRUE(drawn == plain);

  // A HOME the audio client espeak-ng links never ran under, and a temporary
  // folder holding a folder of an earlier run of it: each makes it draw.
  const testkit::TempDir scratch;
  const std::filesystem::path home = scratch.path() / "home", temporary = scratch.path() / "tmp";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(temporary / "pulse-Qm3xT9vLbK2e");
  const std::string fresh = spokenElsewhere({"HOME=" + home.string(), "TMPDIR=" + temporary.string()}, 0);
  EXPECT_EQ(fresh.size(), plain.size());
  EXPECT_TRUE(fresh == plain);
}
