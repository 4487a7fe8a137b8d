// A body context's lip sync: audio staging, viseme output and signals, and speech.
#include "bodyapi/body_context.h"
#include "bodyapi/body_status.h"
#include "lipsync/phoneme_tables.h"
#include "phoneme_map.h"
#include "speech_corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

using namespace KYXBody;

// The defaults describe 10 ms blocks: 160 frames at 16000 Hz. Body tracking stays off because the
// options start zeroed.
kyxBodyOptions lipSyncOptions(int32_t type, uint64_t rate = 16000, uint64_t bufferSize = 160) {
  kyxBodyOptions options{};
  options.lipSyncType = type;
  options.sampleRate = rate;
  options.bufferSize = bufferSize;
  return options;
}

// Creates a context and keeps the status instead of asserting on it, so that tests can also
// examine a failed start.
struct Context {
  explicit Context(const kyxBodyOptions& options) { status = context.initialize(options); }
  KYXBodyContext context;
  kyxBodyStatus status;
};

TEST(BodyLipSync, StagingLimitsAndStatuses) {
  Context c(lipSyncOptions(1));
  ASSERT_EQ(c.status, 0u);
  // Large enough for every row below, the refused ones included: the largest, 8193 frames of 8
  // bytes, is 65544 bytes.
  static std::vector<uint8_t> audio(70000);
  struct Case {
    int32_t format;
    uint64_t frames;
    kyxBodyStatus expected;
  };
  // Every accepted maximum is 65536 bytes: 32768 frames of 2 bytes, 16384 of 4 or 8192 of 8. One
  // frame more is a lip sync error, 0x20003, while no frames or an unknown format gives the plain
  // 3.
  const Case cases[] = {{0, 32768, 0},       {0, 32769, 0x20003}, {1, 16384, 0}, {1, 16385, 0x20003},
                        {2, 16384, 0},       {2, 16385, 0x20003}, {3, 8192, 0},  {3, 8193, 0x20003},
                        {0, 0, 3},           {7, 10, 3},          {-1, 10, 3}};
  for (const Case& k : cases) EXPECT_EQ(c.context.feedAudio(k.format, audio.data(), k.frames), k.expected) << k.format << " " << k.frames;
  EXPECT_EQ(c.context.feedAudio(0, nullptr, 10), 3u);

  std::array<float, 20> weights;
  weights.fill(-1.0f);
  // Capacity goes in as the room available and comes back as the number written. With 14 the call
  // is refused and the weights stay untouched; with 20 it becomes 15 and the sixteenth slot keeps
  // its -1.
  uint64_t capacity = 14;
  float laughter = -1.0f;
  EXPECT_EQ(c.context.getVisemes(weights.data(), capacity, laughter), 3u);
  EXPECT_EQ(weights[0], -1.0f);
  capacity = 20;
  EXPECT_EQ(c.context.getVisemes(weights.data(), capacity, laughter), 0u);
  EXPECT_EQ(capacity, 15u);
  EXPECT_NE(weights[0], -1.0f);
  EXPECT_EQ(weights[15], -1.0f);

  struct Signal {
    int32_t type, first, second;
    kyxBodyStatus expected;
  };
  // A known type with an unacceptable value is refused by the lip sync with 0x20001, as with 15
  // for type 1, where 14 still passes. An unknown type is the caller's error, 3.
  const Signal signals[] = {{0, 3, 0, 0}, {1, 14, 0, 0}, {2, 4, 50, 0}, {3, 100, 0, 0}, {1, 15, 0, 0x20001},
                            {4, 50, 0, 0x20001},  // the feature provider has no laughter
                            {6, 0, 0, 3},  {-1, 0, 0, 3}};
  for (const Signal& s : signals) EXPECT_EQ(c.context.sendSignal(s.type, s.first, s.second), s.expected) << s.type;

  kyxBodyOptions off = lipSyncOptions(0);
  EXPECT_EQ(c.context.reconfigure(off), 0u);
  // Audio answers 3 here, after lip sync was switched off, but 0x20008 on a context that never had
  // it.
  EXPECT_EQ(c.context.feedAudio(0, audio.data(), 10), 3u);
  capacity = 15;
  EXPECT_EQ(c.context.getVisemes(weights.data(), capacity, laughter), 3u);
  kyxBodyOptions config{};
  c.context.getConfig(config);
  EXPECT_EQ(config.lipSyncType, 0);
}

TEST(BodyLipSync, WithoutLipSyncAudioHasNowhereToGo) {
  Context c(lipSyncOptions(0));
  const int16_t samples[8] = {};
  EXPECT_EQ(c.context.feedAudio(0, samples, 8), 0x20008u);
  // The missing lip sync is reported ahead of the bad format, null pointer and zero length, which
  // would otherwise give 3.
  EXPECT_EQ(c.context.feedAudio(9, nullptr, 0), 0x20008u);
  EXPECT_EQ(c.context.sendSignal(0, 1, 0), 3u);
  int32_t modality = 7;
  EXPECT_EQ(c.context.getModality(modality), 0u);
  EXPECT_EQ(modality, -1);
}

// Before any audio the configured buffer size is processed: it must stay inside the staging area.
TEST(BodyLipSync, FirstVisemesStayInsideTheStagingArea) {
  // 200000 frames is far above the 32768 that a single feed may stage, and getVisemes is called
  // with nothing fed.
  Context c(lipSyncOptions(1, 16000, 200000));
  ASSERT_EQ(c.status, 0u);
  float weights[15];
  uint64_t capacity = 15;
  float laughter;
  EXPECT_EQ(c.context.getVisemes(weights, capacity, laughter), 0u);
}

TEST(BodyLipSync, AFailedLipSyncLeavesItInactive) {
  Context c(lipSyncOptions(1));
  ASSERT_EQ(c.status, 0u);
  // A sample rate of 0 makes the new lip sync fail, and the one that worked before is not kept:
  // the feed below is refused.
  EXPECT_EQ(c.context.reconfigure(lipSyncOptions(1, 0)), 0x20002u);
  const int16_t samples[8] = {};
  EXPECT_EQ(c.context.feedAudio(0, samples, 8), 3u);
  Context failed(lipSyncOptions(2, 500000));
  EXPECT_EQ(failed.status, 0x20002u);
}

TEST(BodyLipSync, WithoutAvx2TheFeatureProviderStandsIn) {
  LipSyncEngine::setAvx2ForTesting(false);
  // The fallback message is written while the context is created, so the capture surrounds just
  // that.
  testing::internal::CaptureStderr();
  Context c(lipSyncOptions(2));
  const std::string err = testing::internal::GetCapturedStderr();
  // With AVX2 the network runs, whatever this processor has.
  LipSyncEngine::setAvx2ForTesting(true);
  Context network(lipSyncOptions(3));
  // The override is process-wide and is cleared before any assertion, since a failing ASSERT would
  // return early and leave it set for later tests.
  LipSyncEngine::setAvx2ForTesting(std::nullopt);
  ASSERT_EQ(c.status, 0u);
  EXPECT_NE(err.find("CPU does not support AVX2, falling back to Original provider\n"), std::string::npos);
  // Signal 4 tells the providers apart: the feature provider refuses it, while the network below
  // accepts it.
  EXPECT_EQ(c.context.sendSignal(4, 50, 0), 0x20001u);
  ASSERT_EQ(network.status, 0u);
  EXPECT_EQ(network.context.sendSignal(4, 50, 0), 0u);
}

// One 10 ms block of speech in a format (stereo carries it in both channels).
std::vector<uint8_t> encode(const float* samples, size_t count, int32_t format) {
  const bool stereo = format == 1 || format == 3;
  const bool integer = format == 0 || format == 1;
  const size_t channels = stereo ? 2 : 1;
  // A block of 160 frames takes 320 bytes in format 0 and 1280 in format 3.
  std::vector<uint8_t> bytes(count * channels * (integer ? 2 : 4));
  for (size_t i = 0; i < count * channels; ++i) {
    // Dividing by the channel count repeats a sample in both channels: in stereo, i = 6 and i = 7
    // both take sample 3.
    const float s = samples[i / channels];
    if (integer) {
      // Clamped before the cast, because converting a float outside the int16_t range is
      // undefined. A sample of 1.5 becomes 32767.
      const auto v = static_cast<int16_t>(std::clamp(s * 32767.0f, -32768.0f, 32767.0f));
      std::memcpy(&bytes[2 * i], &v, 2);
    } else {
      std::memcpy(&bytes[4 * i], &s, 4);
    }
  }
  return bytes;
}

TEST(BodyLipSync, StrongestVisemeFollowsSpeechInEveryTypeAndFormat) {
  constexpr int kRate = 16000;
  lipsync_speech::LabelledAudio audio;
  for (const auto& text : lipsync_speech::heldOutPhrases()) {
    // Silence before each phrase and after the last gives the silence score something to measure.
    audio.appendSilence(0.4, 0.0f, 1);
    audio.append(lipsync_speech::speak(text, 160), 1.0f);
  }
  audio.appendSilence(0.4, 0.0f, 1);
  audio = lipsync_speech::resample(audio, kRate);
  const size_t block = kRate / 100;
  for (int32_t type : {1, 2, 3}) {
    for (int32_t format = 0; format < 4; ++format) {
      // A new context for every type and format, so no provider state carries over from one run to
      // the next.
      Context c(lipSyncOptions(type, kRate, block));
      ASSERT_EQ(c.status, 0u);
      std::vector<int> strongest;
      // A tail shorter than a block is left out, and each full block yields exactly one strongest
      // viseme.
      for (size_t at = 0; at + block <= audio.samples.size(); at += block) {
        const auto bytes = encode(&audio.samples[at], block, format);
        ASSERT_EQ(c.context.feedAudio(format, bytes.data(), block), 0u);
        float weights[15];
        uint64_t capacity = 15;
        float laughter;
        ASSERT_EQ(c.context.getVisemes(weights, capacity, laughter), 0u);
        strongest.push_back(static_cast<int>(std::max_element(weights, weights + 15) - weights));
      }
      // The providers answer a fixed number of blocks late: score the best such delay.
      int speech = 0, hits = 0, silence = 0, silentHits = 0;
      for (size_t delay = 0; delay < 20; ++delay) {
        int s = 0, h = 0, q = 0, qh = 0;
        for (size_t b = delay; b < strongest.size(); ++b) {
          // Looks up the phoneme at the end of the block that the answer belongs to. With
          // 160-sample blocks, answer 5 at delay 3 is held against sample 480, the end of block 2.
          const uint64_t sample = (b - delay + 1) * block;
          const int expected = LipSync::visemeOfPhoneme(lipsync_speech::phonemeClass(audio.phonemeAt(sample)));
          // Phonemes without a viseme count neither for nor against; viseme 0 is silence and is
          // scored separately.
          if (expected < 0) continue;
          if (expected == 0) {
            ++q;
            qh += strongest[b] == 0;
          } else {
            ++s;
            h += strongest[b] == expected;
          }
        }
        // Compares h/s with hits/speech by cross-multiplying, which avoids dividing by the initial
        // zero, so delay 0 is always taken first. On a tie the later delay wins. Speech alone
        // picks the delay, and the silence counts come along with it.
        if (h * speech >= hits * s) speech = s, hits = h, silence = q, silentHits = qh;
      }
      std::printf("type %d format %d: %.1f%% of speech, %.1f%% of silence\n", type, format, 100.0 * hits / speech,
                  100.0 * silentHits / silence);
      // At the best delay at least 40% of the speech blocks and 80% of the silent ones must match,
      // for each type and format by itself.
      EXPECT_GE(static_cast<double>(hits) / speech, 0.4) << type << " " << format;
      EXPECT_GE(static_cast<double>(silentHits) / silence, 0.8) << type << " " << format;
    }
  }
}

}  // namespace
