// The network generator's fits on a few sentences: each converges well past a
// constant answer, and the networks they make take the library's shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "classic_network.h"
#include "viseme_network.h"
#include "voice_corpus.h"

namespace {

using lipsync_speech::LabelledAudio;
using lipsync_speech::Voice;

// A few sentences in one voice, with pauses between them, at a sample rate.
LabelledAudio stream(const std::string& voice, int rate) {
  const auto& sentences = lipsync_speech::trainingSentences();
  const std::vector<std::string> texts(sentences.begin(), sentences.begin() + 5);
  LabelledAudio audio;
  for (const LabelledAudio& spoken : lipsync_speech::speak({Voice::Synthesizer::Espeak, voice}, texts, 150, 50)) {
    audio.appendSilence(0.4, 0.0f, 1);
    audio.append(spoken, 1.0f);
  }
  audio.appendSilence(0.4, 0.0f, 1);
  return lipsync_speech::resample(audio, rate);
}

lipsync_networks::VoiceCorpus smallCorpus() {
  lipsync_networks::VoiceCorpus corpus;
  corpus.training.push_back(stream("en-us", 16000));
  corpus.training.push_back(stream("en+m3", 48000));
  corpus.validation.push_back(stream("en-gb-scotland+m8", 16000));
  return corpus;
}

// Well past a uniform answer over the 15 visemes, on the voices it heard and on the
// one it never heard.
void expectConverged(const lipsync_networks::FitReport& report, const char* name) {
  EXPECT_LT(report.bestLoss, 0.8 * std::log(15.0)) << name;
  EXPECT_GE(report.trainingAccuracy, 0.5) << name;
  EXPECT_GE(report.validationAccuracy, 0.35) << name;
}

}  // namespace

TEST(LipSyncFit, ShortFitsConverge) {
  const lipsync_networks::VoiceCorpus corpus = smallCorpus();
  lipsync_networks::FittedNetwork viseme = lipsync_networks::fitVisemeNetwork(corpus);
  std::printf("viseme network: loss %.3f -> %.3f, training %.1f%%, validation %.1f%%\n", viseme.report.firstLoss,
              viseme.report.bestLoss, 100 * viseme.report.trainingAccuracy, 100 * viseme.report.validationAccuracy);
  expectConverged(viseme.report, "viseme network");
  EXPECT_EQ(viseme.mean.size(), 40u);
  EXPECT_GT(viseme.net.predict().op_size(), 0);

  std::ostringstream classic;
  const lipsync_networks::FitReport report = lipsync_networks::writeClassicNetwork(corpus, classic);
  std::printf("feature network: loss %.3f -> %.3f, training %.1f%%, validation %.1f%%\n", report.firstLoss,
              report.bestLoss, 100 * report.trainingAccuracy, 100 * report.validationAccuracy);
  expectConverged(report, "feature network");
  // Four weight and four bias records of the 117-256-256-256-47 network.
  EXPECT_GT(classic.str().size(), (117u * 256 + 2 * 256 * 256 + 256 * 47) * sizeof(float));
}
