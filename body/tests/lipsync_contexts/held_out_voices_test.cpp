// Both lip-sync providers on voices the networks never heard: silence, speech,
// accuracy, lips and timing, per voice, at 16 kHz int16 and 48 kHz float.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "lipsync/phoneme_tables.h"
#include "phoneme_map.h"
#include "speech_support.h"

namespace {

using lipsync_speech::LabelledAudio;
using lipsync_speech::Voice;

using lipsync_test::makeContext;
using lipsync_test::Provider;

struct Setting {
  int rate;
  std::int32_t format;
  const char* name;
};
constexpr Setting kSettings[] = {{16000, kyxLipSyncAudioDataType_S16_Mono, "16 kHz int16"},
                                 {48000, kyxLipSyncAudioDataType_F32_Mono, "48 kHz float"}};

constexpr double kSpeechDbfs = -20.0;
constexpr double kPauseSeconds = 0.7;

// The held-out phrases in one voice, with pauses around each, at the speech level.
LabelledAudio speech(const Voice& voice) {
  const bool festival = voice.synthesizer == Voice::Synthesizer::Festival;
  const auto spoken = lipsync_speech::speak(voice, lipsync_speech::heldOutPhrases(), festival ? 100 : 160, 50);
  LabelledAudio audio;
  audio.sampleRate = spoken.front().sampleRate;
  for (const auto& phrase : spoken) {
    audio.appendSilence(kPauseSeconds, 0.0f, 1);
    audio.append(phrase, 1.0f);
  }
  audio.appendSilence(kPauseSeconds, 0.0f, 1);
  lipsync_speech::setLevel(audio, kSpeechDbfs);
  return audio;
}

// Runs of silence and of speech over the audio, for distances to the other kind.
struct Runs {
  std::vector<std::uint64_t> starts;  // ascending; the first is 0
  std::vector<bool> silent;
  std::uint64_t end = 0;

  explicit Runs(const LabelledAudio& audio) : end(audio.samples.size()) {
    for (const auto& m : audio.marks) {
      const bool s = lipsync_speech::phonemeClass(m.name) == "SIL";
      if (starts.empty() && m.sample > 0) {
        starts.push_back(0);
        silent.push_back(true);
      }
      if (!silent.empty() && silent.back() == s) continue;
      starts.push_back(m.sample);
      silent.push_back(s);
    }
  }
  // Whether the sample is silent, and its distance in samples to the other kind.
  std::pair<bool, std::uint64_t> at(std::uint64_t t) const {
    const auto i = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin()) - 1;
    constexpr auto kFar = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t before = i == 0 ? kFar : t - starts[i];
    const std::uint64_t after = i + 1 == starts.size() ? kFar : starts[i + 1] - t;
    return {silent[i], std::min(before, after)};
  }
};

bool closed(int v) { return v == 0 || v == 1; }
bool open(int v) { return v == 10 || v == 11 || v == 13; }

struct Figures {
  double silence = 0, speech = 0, accuracy = 0, constant = 0;
  double closedOnPbm = 0, closedOnOpen = 0, openOnOpen = 0, openOnPbm = 0;
  int lagMs = 0, statedMs = 0;
};

// The same figures of the networks fitted to one voice in closed form, before the
// voice corpus (in percent; the floor column is the worst noise level alone).
struct Before {
  const char* voice;
  const char* provider;
  int rate;
  double silence, noiseFloor, floorAlone, speech, accuracy, constant, closedOnPbm, closedOnOpen, openOnOpen,
      openOnPbm;
  int lagMs;
};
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

void printBefore(const std::string& voice, const char* provider, int rate) {
  for (const Before& b : kBefore) {
    if (b.voice != voice || std::string(b.provider) != provider || b.rate != rate) continue;
    std::printf("%-44s silence %5.1f%% (noise floor %5.1f%%, floor alone worst %5.1f%%), speech %5.1f%%, accuracy "
                "%5.1f%% (constant %5.1f%%), closed on pbm %5.1f%% / open vowels %5.1f%%, open on open vowels %5.1f%% "
                "/ pbm %5.1f%%, lag %d ms\n",
                "  before:", b.silence, b.noiseFloor, b.floorAlone, b.speech, b.accuracy, b.constant, b.closedOnPbm,
                b.closedOnOpen, b.openOnOpen, b.openOnPbm, b.lagMs);
  }
}

double share(int hits, int count) { return count == 0 ? 0.0 : static_cast<double>(hits) / count; }

// Speech-frame accuracy with the labels taken lag milliseconds before each frame's end.
double accuracyAt(const LabelledAudio& audio, const std::vector<lipsync_test::BlockResult>& results, int lagMs,
                  double* constant) {
  int hits = 0, count = 0;
  std::array<int, kLipSyncVisemes> counts{};
  for (const auto& r : results) {
    const int expected =
        lipsync_test::visemeAt(audio, static_cast<std::int64_t>(r.end) - std::int64_t{lagMs} * audio.sampleRate / 1000);
    if (expected <= 0) continue;
    ++count;
    ++counts[expected];
    hits += r.strongest == expected;
  }
  if (constant != nullptr) *constant = share(*std::max_element(counts.begin(), counts.end()), count);
  return share(hits, count);
}

Figures score(const LabelledAudio& audio, const std::vector<lipsync_test::BlockResult>& results) {
  Figures f;
  f.statedMs = results.back().delay;
  double best = -1.0;
  for (int lag = -100; lag <= 400; lag += 10) {
    const double a = accuracyAt(audio, results, lag, nullptr);
    if (a > best) {
      best = a;
      f.lagMs = lag;
    }
  }
  f.accuracy = accuracyAt(audio, results, f.lagMs, &f.constant);
  const Runs runs(audio);
  const std::uint64_t far = 150 * static_cast<std::uint64_t>(audio.sampleRate) / 1000;
  const std::uint64_t inside = 30 * static_cast<std::uint64_t>(audio.sampleRate) / 1000;
  int quiet = 0, quietHits = 0, spoken = 0, spokenHits = 0, pbm = 0, vowels = 0;
  int closedPbm = 0, closedVowel = 0, openVowel = 0, openPbm = 0;
  for (const auto& r : results) {
    const std::int64_t t = static_cast<std::int64_t>(r.end) - std::int64_t{f.lagMs} * audio.sampleRate / 1000;
    if (t < 0) continue;
    const auto [silent, distance] = runs.at(static_cast<std::uint64_t>(t));
    if (silent && distance >= far) {
      ++quiet;
      quietHits += r.strongest == 0;
    } else if (!silent && distance >= inside) {
      ++spoken;
      spokenHits += r.strongest != 0;
    }
    if (silent) continue;
    const std::string cls = lipsync_speech::phonemeClass(audio.phonemeAt(static_cast<std::uint64_t>(t)));
    if (cls == "P" || cls == "B" || cls == "M") {
      ++pbm;
      closedPbm += closed(r.strongest);
      openPbm += open(r.strongest);
    } else if (open(LipSync::visemeOfPhoneme(cls))) {
      ++vowels;
      closedVowel += closed(r.strongest);
      openVowel += open(r.strongest);
    }
  }
  f.silence = share(quietHits, quiet);
  f.speech = share(spokenHits, spoken);
  f.closedOnPbm = share(closedPbm, pbm);
  f.closedOnOpen = share(closedVowel, vowels);
  f.openOnOpen = share(openVowel, vowels);
  f.openOnPbm = share(openPbm, pbm);
  return f;
}

}  // namespace

TEST(LipSyncHeldOutVoices, EveryProviderFollowsVoicesItNeverHeard) {
  for (const Voice& voice : lipsync_speech::heldOutVoices()) {
    const LabelledAudio native = speech(voice);
    for (const Setting& setting : kSettings) {
      const LabelledAudio clean = lipsync_speech::resample(native, setting.rate);
      LabelledAudio noisy = clean;
      lipsync_speech::addNoise(noisy, -60.0, false, 7);
      for (const Provider p : {Provider::Classic, Provider::Network}) {
        const std::string where = voice.name + ", " + lipsync_test::name(p) + ", " + setting.name;
        auto context = makeContext(p, setting.rate);
        const Figures f = score(clean, lipsync_test::run(*context, clean, setting.format));
        auto noisyContext = makeContext(p, setting.rate);
        const Figures n = score(noisy, lipsync_test::run(*noisyContext, noisy, setting.format));
        double floors[5] = {};
        const double levels[] = {-90.0, -80.0, -70.0, -60.0, -50.0};
        double worstFloor = 1.0;
        for (std::size_t i = 0; i < std::size(levels); ++i) {
          LabelledAudio floor;
          floor.sampleRate = setting.rate;
          floor.appendSilence(2.0, 0.0f, 1);
          lipsync_speech::addNoise(floor, levels[i], false, 11 + static_cast<std::uint32_t>(i));
          auto fresh = makeContext(p, setting.rate);
          int sil = 0;
          const auto results = lipsync_test::run(*fresh, floor, setting.format);
          for (const auto& r : results) sil += r.strongest == 0;
          floors[i] = share(sil, static_cast<int>(results.size()));
          worstFloor = std::min(worstFloor, floors[i]);
        }
        std::printf(
            "%-44s silence %5.1f%% (noise floor %5.1f%%, floor alone worst %5.1f%%, -90..-50 dBFS %.0f %.0f %.0f %.0f %.0f%%), "
            "speech %5.1f%%, accuracy %5.1f%% (constant %5.1f%%), closed on pbm %5.1f%% / open vowels %5.1f%%, "
            "open on open vowels %5.1f%% / pbm %5.1f%%, lag %d ms (stated %d ms)\n",
            where.c_str(), 100 * f.silence, 100 * n.silence, 100 * worstFloor, 100 * floors[0], 100 * floors[1], 100 * floors[2],
            100 * floors[3], 100 * floors[4], 100 * f.speech, 100 * f.accuracy, 100 * f.constant, 100 * f.closedOnPbm,
            100 * f.closedOnOpen, 100 * f.openOnOpen, 100 * f.openOnPbm, f.lagMs, f.statedMs);
        printBefore(voice.name, lipsync_test::name(p), setting.rate);
        EXPECT_GE(f.silence, 0.9) << where;
        EXPECT_GE(n.silence, 0.9) << where;
        EXPECT_GE(worstFloor, 0.9) << where;
        EXPECT_GE(f.speech, 0.8) << where;
        EXPECT_GE(f.accuracy, f.constant + 0.1) << where;
        EXPECT_GE(f.closedOnPbm, f.closedOnOpen + 0.2) << where;
        EXPECT_GE(f.openOnOpen, f.openOnPbm + 0.2) << where;
        EXPECT_GE(f.lagMs - f.statedMs, -125) << where;
        EXPECT_LE(f.lagMs - f.statedMs, 45) << where;
      }
    }
  }
}
