// Both lip-sync providers on voices the networks never heard: silence, speech,
// accuracy, lips and timing, per voice, at 16 kHz int16 and 48 kHz float.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "held_out_scoring.h"

namespace {

using lipsync_test::Provider;

// The same figures of the networks fitted to one voice in closed form, before the
// voice corpus (in percent; the floor column is the worst noise level alone).
struct Before {
  const char* voice;
  const char* provider;
  int rate;
  // These are already percentages, unlike the shares from 0 to 1 in Figures, so they are printed
  // without scaling.
  double silence, noiseFloor, floorAlone, speech, accuracy, constant, closedOnPbm, closedOnOpen, openOnOpen,
      openOnPbm;
  int lagMs;
};
// One row for each voice, provider and rate. printBefore finds rows by comparing the text, so the
// names here must match the voice and provider names exactly.
constexpr Before kBefore[] = {
    {"en-029+f4", "classic", 16000, 100.0, 40.0, 8, 99.7, 27.5, 14.9, 32.0, 7.9, 55.1, 4.0, 70},
    {"en-029+f4", "network", 16000, 100.0, 98.0, 100, 99.7, 19.2, 14.9, 13.3, 0.9, 49.3, 10.7, 20},
    {"en-029+f4", "classic", 48000, 100.0, 68.5, 4, 99.7, 32.0, 14.9, 20.0, 1.3, 80.2, 25.3, 70},
    {"en-029+f4", "network", 48000, 100.0, 100.0, 98, 99.7, 18.5, 14.9, 13.3, 0.4, 41.9, 10.7, 20},
    {"en-us-nyc+m6", "classic", 16000, 100.0, 74.9, 8, 100.0, 73.6, 15.8, 91.4, 0.4, 80.7, 0.0, 70},
    {"en-us-nyc+m6", "network", 16000, 100.0, 98.5, 100, 98.3, 81.1, 15.8, 91.4, 3.1, 91.2, 5.7, 20},
    {"en-us-nyc+m6", "classic", 48000, 100.0, 61.8, 4, 100.0, 74.2, 15.8, 88.6, 0.4, 92.5, 5.7, 70},
    {"en-us-nyc+m6", "network", 48000, 100.0, 100.0, 98, 98.3, 80.8, 15.8, 90.0, 1.8, 93.0, 7.1, 20},
    {"en-gb-x-gbcwmd+klatt4", "classic", 16000, 100.0, 75.3, 8, 100.0, 60.3, 16.2, 81.7, 26.4, 61.7, 9.9, 70},
    {"en-gb-x-gbcwmd+klatt4", "network", 16000, 100.0, 97.9, 100, 99.0, 38.2, 16.2, 69.0, 19.4, 37.0, 9.9, 20},
    {"en-gb-x-gbcwmd+klatt4", "classic", 48000, 100.0, 73.7, 4, 100.0, 62.9, 16.2, 85.9, 20.7, 68.3, 11.3, 70},
    {"en-gb-x-gbcwmd+klatt4", "network", 48000, 100.0, 100.0, 98, 98.6, 38.7, 16.2, 76.1, 17.2, 42.3, 5.6, 20},
    {"ked_diphone", "classic", 16000, 74.7, 58.5, 8, 100.0, 28.2, 13.3, 39.8, 28.0, 15.9, 7.5, 100},
    {"ked_diphone", "network", 16000, 75.1, 86.8, 100, 98.3, 23.5, 13.3, 23.7, 28.0, 34.9, 7.5, 40},
    {"ked_diphone", "classic", 48000, 74.2, 54.2, 4, 100.0, 27.6, 13.3, 40.9, 27.5, 14.8, 9.7, 100},
    {"ked_diphone", "network", 48000, 74.9, 84.1, 98, 98.6, 22.7, 13.3, 20.4, 28.0, 32.3, 11.8, 40},
};

// Prints for comparison only and checks nothing. A combination without a row, such as a newly
// added voice, prints no line and raises no error.
void printBefore(const std::string& voice, const char* provider, int rate) {
  for (const Before& b : kBefore) {
    // The provider is wrapped in a string because both sides are character pointers, and comparing
    // those would compare addresses. The voice needs no wrapping, as one side is already a string.
    if (b.voice != voice || std::string(b.provider) != provider || b.rate != rate) continue;
    std::printf("%-44s silence %5.1f%% (noise floor %5.1f%%, floor alone worst %5.1f%%), speech %5.1f%%, accuracy "
                "%5.1f%% (constant %5.1f%%), closed on pbm %5.1f%% / open vowels %5.1f%%, open on open vowels %5.1f%% "
                "/ pbm %5.1f%%, lag %d ms\n",
                "  before:", b.silence, b.noiseFloor, b.floorAlone, b.speech, b.accuracy, b.constant, b.closedOnPbm,
                b.closedOnOpen, b.openOnOpen, b.openOnPbm, b.lagMs);
  }
}

}  // namespace

TEST(LipSyncHeldOutVoices, EveryProviderFollowsVoicesItNeverHeard) {
  for (const lipsync_speech::Voice& voice : lipsync_speech::heldOutVoices()) {
    // The speech is made once per voice and shared by its four evaluations. evaluate takes it by
    // const reference and resamples it to the rate of the setting, so one run can't affect the
    // next.
    const lipsync_speech::LabelledAudio native = lipsync_test::heldOutSpeech(voice);
    for (const lipsync_test::Setting& setting : lipsync_test::kSettings) {
      for (const Provider p : {Provider::Classic, Provider::Network}) {
        const std::string where = voice.name + ", " + lipsync_test::name(p) + ", " + setting.name;
        const lipsync_test::Evaluation e = lipsync_test::evaluate(native, p, setting);
        // The figures are printed before they are checked, so the log has them for passing runs
        // too.
        std::printf("%s\n", lipsync_test::describe(where, e).c_str());
        printBefore(voice.name, lipsync_test::name(p), setting.rate);
        // Nine floors for each provider and setting make 36 checks per voice. EXPECT_GE carries on
        // after a miss, so a single run reports all the floors that were missed, each with its
        // voice, provider and setting.
        for (const lipsync_test::Floor& f : lipsync_test::floorsOf(e)) {
          EXPECT_GE(f.figure, f.floor) << where << ": " << f.name;
        }
      }
    }
  }
}
