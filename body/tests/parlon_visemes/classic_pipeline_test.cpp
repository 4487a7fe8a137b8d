// The classic chain with its built-in network, on generated speech.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "lipsync/phoneme_tables.h"
#include "parlon/frontend/dnn_model.h"
#include "parlon/visemes/viseme_pipeline.h"
#include "phoneme_map.h"
#include "speech_corpus.h"

using namespace lumora::parlon;

TEST(BuiltinDnnModel, ReadsAsTheClassicNetwork) {
  const auto model = frontend::loadBuiltinDnnModel();
  ASSERT_EQ(model->layers().size(), 4u);
  // Three hidden layers of 256 units lead to 47 output classes; only the last layer uses
  // activation 1, the others 0.
  const int rows[] = {256, 256, 256, 47};
  for (int l = 0; l < 4; ++l) {
    EXPECT_EQ(model->layers()[l].weights.rows(), rows[l]);
    EXPECT_EQ(model->layers()[l].activation, l == 3 ? 1 : 0);
  }
  // 117 is nine stacked frames of 13 coefficients, so a change to the context width or the
  // coefficient count would no longer fit this network.
  EXPECT_EQ(model->inputSize(), 117u);
  std::vector<float> zeros(117, 0.0f), costs(47);
  model->evaluate(zeros.data(), costs.data());
  double total = 0.0;
  for (float c : costs) total += std::exp(-c);
  EXPECT_NEAR(total, 1.0, 1e-4);
}

TEST(VisemePipeline, FirstNetworkRunAfterNineFrames) {
  auto pipeline = visemes::createVisemePipeline(16000, 0.030);
  EXPECT_DOUBLE_EQ(pipeline->delaySeconds(), 0.080);
  EXPECT_TRUE(pipeline->activeVisemes().empty());
  // 1536 = 256 + 8 x 160: nine windows and not a sample more.
  std::vector<float> audio(1536);
  for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = 0.2f * static_cast<float>(std::sin(0.3 * i));
  // The uneven blocks show that framing doesn't depend on how audio arrives: 255 stops one sample
  // short of the first window, and 1535 one short of the ninth. The single last sample then
  // completes it.
  pipeline->pushAudio(audio.data(), 255);
  pipeline->pushAudio(audio.data() + 255, 1535 - 255);
  EXPECT_TRUE(pipeline->activeVisemes().empty());
  pipeline->pushAudio(audio.data() + 1535, 1);
  EXPECT_FALSE(pipeline->activeVisemes().empty());
}

namespace {

// No active viseme counts as 0, silence. On a tie the lowest number wins, since max_element keeps
// the first maximum and the map is ordered by key.
int strongest(const std::map<int, double>& active) {
  if (active.empty()) return 0;
  return std::max_element(active.begin(), active.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// Times before the recording starts, which the delay produces at first, count as silence.
int visemeAt(const lipsync_speech::LabelledAudio& audio, std::int64_t sample) {
  if (sample < 0) return 0;
  return LipSync::visemeOfPhoneme(lipsync_speech::phonemeClass(audio.phonemeAt(static_cast<std::uint64_t>(sample))));
}

}  // namespace

TEST(VisemePipeline, FollowsHeldOutSpeech) {
  for (const int rate : {16000, 48000}) {
    lipsync_speech::LabelledAudio audio;
    audio.sampleRate = lipsync_speech::kSpeechRate;
    for (const auto& phrase : lipsync_speech::heldOutPhrases()) {
      // The pauses between phrases, and the one after the last, supply the silent frames that are
      // scored separately.
      audio.appendSilence(0.3, 0.0f, 1);
      audio.append(lipsync_speech::speak(phrase, 160), 1.0f);
    }
    audio.appendSilence(0.3, 0.0f, 1);
    audio = lipsync_speech::resample(audio, rate);

    auto pipeline = visemes::createVisemePipeline(rate, 0.030);
    const std::size_t block = rate / 100;
    const auto delay = static_cast<std::int64_t>(pipeline->delaySeconds() * rate);
    int speech = 0, hits = 0, silence = 0, silentHits = 0;
    std::array<int, 15> counts{};
    for (std::size_t at = 0; at + block <= audio.samples.size(); at += block) {
      pipeline->pushAudio(audio.samples.data() + at, block);
      // After this block the chain has heard audio up to at + block, but its output describes a
      // moment one delay earlier. At 16 kHz the delay is 1280 samples, so the first block compares
      // with sample 160 - 1280 = -1120.
      const int expected = visemeAt(audio, static_cast<std::int64_t>(at + block) - delay);
      // A phoneme without a viseme is left out of both scores.
      if (expected < 0) continue;
      const int got = strongest(pipeline->activeVisemes());
      if (expected == 0) {
        ++silence;
        silentHits += got == 0;
      } else {
        ++speech;
        hits += got == expected;
        ++counts[expected];
      }
    }
    // Chance is the score of always naming the commonest speech viseme. Silent frames never reach
    // counts, so its entry 0 stays zero.
    const double chance = static_cast<double>(*std::max_element(counts.begin(), counts.end())) / speech;
    std::printf("classic chain at %d Hz: %.1f%% of speech frames (chance %.1f%%), %.1f%% of silence\n", rate,
                100.0 * hits / speech, 100.0 * chance, 100.0 * silentHits / silence);
    EXPECT_GE(static_cast<double>(hits) / speech, 0.4) << rate;
    EXPECT_GT(static_cast<double>(silentHits) / silence, 0.8) << rate;
  }
}
