// Voice activity, the gate, periodicity and the feature extractor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "parlon/frontend/collector.h"
#include "parlon/frontend/feature_extractor.h"
#include "parlon/frontend/periodicity_handler.h"
#include "parlon/frontend/running_gaussian.h"
#include "parlon/frontend/vad_handler.h"

using namespace lumora::parlon::frontend;

namespace {

// The frame is built from the vector's own pointer and length, so a temporary passed by a test is
// valid only until the full call expression ends. The position is handed on as given; tests may
// repeat or restart it.
void feed(FloatHandler& h, std::uint64_t position, const std::vector<float>& frame) {
  h.process(position, FloatFrame{frame.data(), frame.size()});
}

// Sums ten harmonics with amplitudes falling as 1/h, giving a rich, strictly periodic signal with
// a clear fundamental. The peak exceeds the given amplitude because the harmonics add up. With the
// fundamentals used here (at most 200 Hz) the tenth harmonic stays at or below 2000 Hz, far under
// half of 16 kHz, so nothing aliases.
std::vector<float> voiced(double seconds, double rate, double f0, double amplitude) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double v = 0.0;
    for (int h = 1; h <= 10; ++h) v += std::sin(2 * std::numbers::pi * f0 * h * i / rate) / h;
    s[i] = static_cast<float>(amplitude * v);
  }
  return s;
}

}  // namespace

TEST(RunningGaussian, WarmUpThenExponential) {
  RunningGaussian g(0.01, 5.0);
  // 5.0 s divided by 0.01 s frames gives 500. The exponent below is 0.01 / 5 = 0.002, so after 500
  // updates an old value keeps the weight 2^-1, one half.
  EXPECT_EQ(g.warmUp(), 500u);
  EXPECT_DOUBLE_EQ(g.alpha(), 1.0 - std::exp2(-0.002));
  EXPECT_EQ(g.likelihood(0.0), 1.0);  // zero variance: 1 at the mean, 0 elsewhere
  EXPECT_EQ(g.likelihood(0.5), 0.0);
  g.update(1.0);
  g.update(3.0);
  // During warm-up each sample counts equally: (1 + 3) / 2 = 2. The variance divides by the count,
  // not the count minus one: (1 + 1) / 2 = 1. Weighting by the tiny alpha would have left the mean
  // close to 1.
  EXPECT_DOUBLE_EQ(g.mean(), 2.0);
  EXPECT_DOUBLE_EQ(g.variance(), 1.0);
  EXPECT_NEAR(g.likelihood(2.0), 1.0 / std::sqrt(2 * std::numbers::pi), 1e-12);
  g.restart();
  EXPECT_EQ(g.count(), 0u);
}

TEST(VadHandler, LearnsLoudAndQuietFrames) {
  auto vad = std::make_shared<VadHandler>(0.01, 5.0, VadMeasure::Norm);
  Collector sink;
  vad->attach(&sink);
  for (int i = 0; i < 20; ++i) feed(*vad, i, std::vector<float>(16, 0.0f));
  EXPECT_FALSE(vad->isVoice());
  EXPECT_EQ(vad->voiceProbability(), 0.0);  // silence trains nothing
  EXPECT_FALSE(vad->isConfident());
  EXPECT_EQ(sink.size(), 20u);  // every frame passes unchanged
  for (int i = 0; i < 200; ++i) {
    // Five loud frames alternate with five quiet ones. The i % 7 factor varies each level by up to
    // 6 percent, so neither class is made of identical frames with zero variance.
    const float level = i % 10 < 5 ? 0.5f : 0.01f;
    feed(*vad, i, std::vector<float>(16, level * (1.0f + 0.01f * (i % 7))));
  }
  EXPECT_TRUE(vad->isConfident());
  // The detector is confident by now, so a single frame at either level must flip the decision at
  // once.
  feed(*vad, 0, std::vector<float>(16, 0.5f));
  EXPECT_TRUE(vad->isVoice());
  EXPECT_GT(vad->voiceProbability(), 0.5);
  feed(*vad, 0, std::vector<float>(16, 0.01f));
  EXPECT_FALSE(vad->isVoice());
}

namespace {
// A voice source the test sets by hand. It is always confident, and the strict comparison means a
// probability of exactly 0.5 is not voice.
struct FixedVoice : VoiceActivity {
  double probability = 1.0;
  bool isVoice() const override { return probability > 0.5; }
  double voiceProbability() const override { return probability; }
  bool isConfident() const override { return true; }
};
}  // namespace

TEST(GateHandler, ReleasesAfterVoiceEnds) {
  auto voice = std::make_shared<FixedVoice>();
  // The gate shares the voice object with the test, so a change to its probability takes effect on
  // the next frame without rebuilding the gate.
  GateHandler gate(0.01, 0.25, 0.5, voice);
  Collector sink;
  gate.attach(&sink);
  for (int i = 0; i < 10; ++i) feed(gate, i, {1.0f});
  EXPECT_EQ(sink.size(), 10u);
  voice->probability = 0.2;
  for (int i = 0; i < 40; ++i) feed(gate, i, {1.0f});
  // 0.25 s of 0.01 s frames is 25 frames. The first 24 unvoiced frames still pass and the
  // remaining 16 of the 40 are dropped.
  EXPECT_EQ(sink.size(), 10u + 24u);
  voice->probability = 0.9;
  // Reopening needs no run-in: the first voiced frame passes, giving 34 + 1.
  feed(gate, 0, {1.0f});
  EXPECT_EQ(sink.size(), 35u);
}

TEST(PeriodicityHandler, EmitsOnlyAtFlush) {
  struct Case {
    PeriodicityMeasure measure;
    std::size_t frames;
    std::vector<float> first;
  };
  // Silent input still yields one output per frame for F0 and Periodicity, with 200 as the resting
  // F0, whereas Impulse yields nothing at all.
  for (const Case& c : {Case{PeriodicityMeasure::F0, 5, {200, 0, 0}}, Case{PeriodicityMeasure::Impulse, 0, {}},
                        Case{PeriodicityMeasure::Periodicity, 5, {0, 0, 0}}}) {
    PeriodicityHandler handler(16000, 0.032, 0.01, c.measure, 3, 100, 4000, 1.0);
    Collector sink;
    handler.attach(&sink);
    // Positions are window centres: 0.032 s at 16 kHz is 512 samples, so the first centre is 256,
    // and each 0.01 s hop adds 160.
    for (int i = 0; i < 5; ++i) feed(handler, 256 + 160 * i, std::vector<float>(512, 0.0f));
    EXPECT_TRUE(sink.empty());
    handler.flush();
    ASSERT_EQ(sink.size(), c.frames);
    if (c.frames > 0) {
      EXPECT_EQ(sink.front().values, c.first);
    }
  }
}

TEST(PeriodicityHandler, FollowsTheFundamentalOfAVoicedSignal) {
  PeriodicityHandler handler(16000, 0.032, 0.01, PeriodicityMeasure::F0, 3, 100, 4000, 1.0);
  Collector sink;
  handler.attach(&sink);
  const auto signal = voiced(1.0, 16000, 125.0, 0.3);
  // Overlapping 512-sample windows step by 160. The bound stops before a window would run past the
  // end, since the iterators built below are not checked.
  for (std::size_t at = 0; at + 512 <= signal.size(); at += 160) {
    feed(handler, at + 256, std::vector<float>(signal.begin() + at, signal.begin() + at + 512));
  }
  // These two values must be read before the flush, which clears them. One second at 125 Hz holds
  // about 125 periods, so 50 pulses is a loose lower bound.
  EXPECT_NEAR(handler.currentF0(), 125.0, 10.0);
  EXPECT_GT(handler.pulses().size(), 50u);
  handler.flush();
  ASSERT_FALSE(sink.empty());
  // The middle frame lies well inside the voiced stretch, away from the start and end effects.
  const auto& middle = sink[sink.size() / 2].values;
  EXPECT_NEAR(middle[0], 125.0f, 10.0f);
  EXPECT_EQ(middle[1], 1.0f);
  EXPECT_EQ(handler.currentF0(), 200.0);  // starts over after a flush
  EXPECT_TRUE(handler.pulses().empty());
}

namespace {

// Sets just the type and the coefficient count; the window, hop and padding stay at the config's
// defaults.
FeatureConfig lmel(int coefficients) {
  FeatureConfig c;
  c.type = LMEL;
  c.coefficients = coefficients;
  return c;
}

// Uses a fresh extractor on each call, so one refused configuration can't influence the next. The
// fixed text for success makes a missing exception show up as a readable mismatch.
std::string buildError(const FeatureConfig& f, const ContextConfig& c, const DnnConfig& d) {
  FeatureExtractor extractor;
  try {
    extractor.build(f, c, d);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST(FeatureExtractor, LogMelDefaults) {
  FeatureExtractor extractor;
  extractor.build(lmel(40), {}, {});
  EXPECT_EQ(extractor.coefficients(), 40u);
  EXPECT_EQ(extractor.leadIn(), 0u);
  std::vector<float> frames(40 * 4);
  EXPECT_EQ(extractor.pull(frames.data(), 1), 0u);
  // 0.016 s at 16 kHz is 256 samples, exactly one analysis window, so one frame becomes available.
  const auto audio = voiced(0.016, 16000, 200, 0.3);
  extractor.pushSamples(audio.data(), audio.size());
  EXPECT_EQ(extractor.pull(frames.data(), 1), 1u);
  EXPECT_GT(frames[5], 1.0f);
  // 480 further samples are three hops of 160. Together that is 736 = 256 + 3 x 160 samples, four
  // windows, of which one has already been pulled.
  const auto more = voiced(0.03, 16000, 200, 0.3);
  extractor.pushSamples(more.data(), more.size());
  EXPECT_EQ(extractor.pull(frames.data(), 4), 3u);
}

TEST(FeatureExtractor, PaddingAndContextMoveTheFirstFrame) {
  FeatureExtractor extractor;
  FeatureConfig round = lmel(40);
  round.windowSeconds = 0.025;
  round.padding = parsePadding("round");
  extractor.build(round, {}, {});
  // The window is 400 samples and the hop 160, so the lead-in is (400 - 160) / 2 = 120. The first
  // window's centre, 200, moves back by it to 80, half a hop.
  EXPECT_EQ(extractor.leadIn(), 120u);
  EXPECT_EQ(extractor.firstPosition(), 80u);

  ContextConfig deltas;
  deltas.deltaSpread = 1;
  // Building again replaces the earlier configuration. The output triples to 30 (static, delta,
  // delta-delta), and as the second difference reaches twice the spread, the lead-in is two hops
  // for spread 1 and four for spread 2.
  extractor.build(lmel(10), deltas, {});
  EXPECT_EQ(extractor.coefficients(), 30u);
  EXPECT_EQ(extractor.leadIn(), 2u * 160u);
  deltas.deltaSpread = 2;
  extractor.build(lmel(10), deltas, {});
  EXPECT_EQ(extractor.leadIn(), 4u * 160u);
  std::vector<float> frame(30);
  // 896 samples plus the 640 of lead-in make 1536 = 256 + 8 x 160, exactly nine windows: the
  // centre and the four on each side that a spread of 2 needs.
  const auto audio = voiced(0.016 + 0.04, 16000, 200, 0.3);
  extractor.pushSamples(audio.data(), audio.size());
  EXPECT_EQ(extractor.pull(frame.data(), 1), 1u);
}

TEST(FeatureExtractor, ParsesNamesAndRefusesBadSettings) {
  EXPECT_EQ(parseFeatureType("mfcc"), MFCC);
  EXPECT_EQ(parseFeatureType("Periodicity"), PERIODICITY);
  // An unknown name maps to UNDEFINED instead of throwing, so the refusal comes later, from build.
  // Known names match in any letter case.
  EXPECT_EQ(parseFeatureType("mel"), UNDEFINED);
  EXPECT_EQ(parseMeanUpdatePolicy("vAd"), VAD);
  EXPECT_EQ(parseMeanUpdatePolicy("NEVER"), NEVER);
  EXPECT_EQ(parsePadding("all"), ALL);

  EXPECT_EQ(buildError(FeatureConfig{}, {}, {}), "Undefined feature type requested!");
  DnnConfig dnn;
  // A model with no layers has input size 0, which can't match the 40 coefficients provided.
  dnn.model = std::make_shared<DnnModel>();
  EXPECT_EQ(buildError(lmel(40), {}, dnn), "DNN input coefficients mismatch (DNN=0, provided=40)");
}

TEST(FeatureExtractor, PeriodicityFeaturesWaitForAFlush) {
  FeatureExtractor extractor;
  FeatureConfig f0;
  f0.type = parseFeatureType("F0");
  f0.coefficients = 3;
  extractor.build(f0, {}, {});
  const auto audio = voiced(0.5, 16000, 150, 0.3);
  extractor.pushSamples(audio.data(), audio.size());
  std::vector<float> frames(3 * 100);
  // Half a second of audio is queued, yet nothing comes out, because periodicity frames are held
  // back until a flush.
  EXPECT_EQ(extractor.pull(frames.data(), 100), 0u);
  // The flag alone returns no frames; the next pull delivers them. Half a second at 10 ms hops is
  // roughly 50 frames, so more than 40 allows for losses at the edges, and the buffer has room for
  // 100.
  extractor.setFlushPending(true);
  EXPECT_GT(extractor.pull(frames.data(), 100), 40u);
}
