// The generator's changes to utterances: each does what it says to the signal.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "augmentation.h"

namespace {

using lipsync_speech::LabelledAudio;

constexpr int kRate = 22050;

// A voice-like signal: harmonics of f0 shaped by one formant.
LabelledAudio vowel(double f0, double formant, double seconds = 1.0) {
  LabelledAudio audio;
  audio.sampleRate = kRate;
  audio.marks = {{0, "A:"}, {static_cast<std::uint64_t>(kRate * seconds / 2), "i:"}};
  const auto n = static_cast<std::size_t>(kRate * seconds);
  for (std::size_t i = 0; i < n; ++i) {
    double s = 0.0;
    for (double h = f0; h < kRate / 2.0; h += f0) {
      const double shape = std::exp(-std::pow((h - formant) / 300.0, 2.0));
      s += 0.1 * shape * std::sin(2.0 * std::numbers::pi * h * static_cast<double>(i) / kRate);
    }
    audio.samples.push_back(static_cast<float>(s));
  }
  return audio;
}

LabelledAudio tone(double hz) {
  LabelledAudio audio;
  audio.sampleRate = kRate;
  for (int i = 0; i < kRate; ++i) audio.samples.push_back(0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / kRate)));
  return audio;
}

// RMS over the middle half, away from the filters' and frames' edges.
double rms(const LabelledAudio& audio) {
  double sum = 0.0;
  const std::size_t from = audio.samples.size() / 4, to = 3 * audio.samples.size() / 4;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The strongest frequency of the middle half by its power at candidates a hertz apart.
double strongestHz(const LabelledAudio& audio, double low, double high) {
  double best = 0.0, bestHz = 0.0;
  const std::size_t from = audio.samples.size() / 4, to = 3 * audio.samples.size() / 4;
  for (double hz = low; hz <= high; hz += 1.0) {
    double c = 0.0, s = 0.0;
    for (std::size_t i = from; i < to; ++i) {
      const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / audio.sampleRate;
      c += audio.samples[i] * std::cos(phase);
      s += audio.samples[i] * std::sin(phase);
    }
    if (c * c + s * s > best) {
      best = c * c + s * s;
      bestHz = hz;
    }
  }
  return bestHz;
}

double db(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace

TEST(LipSyncAugmentation, SpeedScalesSamplesMarksAndPitch) {
  const LabelledAudio in = vowel(100.0, 700.0);
  const LabelledAudio out = lipsync_networks::changeSpeed(in, 1.1);
  EXPECT_NEAR(static_cast<double>(out.samples.size()), in.samples.size() / 1.1, 20.0);
  ASSERT_EQ(out.marks.size(), 2u);
  EXPECT_NEAR(static_cast<double>(out.marks[1].sample), in.marks[1].sample / 1.1, 2.0);
  EXPECT_NEAR(strongestHz(out, 600.0, 900.0), 1.1 * 700.0, 12.0);
}

TEST(LipSyncAugmentation, VocalTractMovesTheFormantNotThePitch) {
  const LabelledAudio in = vowel(150.0, 1200.0);
  LabelledAudio same = in;
  lipsync_networks::warpVocalTract(same, 1.0);
  double error = 0.0;
  for (std::size_t i = 0; i < in.samples.size(); ++i) error = std::max(error, std::abs(double(same.samples[i]) - in.samples[i]));
  EXPECT_LT(error, 1e-3);

  for (const double factor : {0.85, 1.15}) {
    LabelledAudio warped = in;
    lipsync_networks::warpVocalTract(warped, factor);
    ASSERT_EQ(warped.samples.size(), in.samples.size());
    // The strongest harmonic follows the formant; every harmonic stays one.
    const double peak = strongestHz(warped, 700.0, 1800.0);
    EXPECT_NEAR(peak, factor * 1200.0, 150.0) << factor;
    EXPECT_NEAR(std::remainder(peak, 150.0), 0.0, 2.0) << factor;
  }
}

TEST(LipSyncAugmentation, FiltersShapeTheBand) {
  struct Case {
    double hz;
    double lowDb, highDb;
  };
  // The headset band: 300 Hz-7 kHz.
  for (const Case& c : {Case{100.0, -60.0, -15.0}, Case{1000.0, -1.0, 0.5}, Case{9000.0, -60.0, -10.0}}) {
    LabelledAudio audio = tone(c.hz);
    const double before = rms(audio);
    lipsync_networks::headsetBand(audio);
    const double gain = db(rms(audio) / before);
    EXPECT_GE(gain, c.lowDb) << c.hz;
    EXPECT_LE(gain, c.highDb) << c.hz;
  }
  // The tilt: 1 - c near 0 Hz, 1 + c near the Nyquist frequency.
  for (const float c : {-0.5f, 0.6f}) {
    LabelledAudio low = tone(50.0), high = tone(kRate / 2.0 - 50.0);
    const double lowBefore = rms(low), highBefore = rms(high);
    lipsync_networks::tilt(low, c);
    lipsync_networks::tilt(high, c);
    EXPECT_NEAR(rms(low) / lowBefore, 1.0 - c, 0.02) << c;
    EXPECT_NEAR(rms(high) / highBefore, 1.0 + c, 0.02) << c;
  }
}

TEST(LipSyncAugmentation, MuLawKeepsEachSampleWithinItsStep) {
  LabelledAudio audio = vowel(180.0, 900.0, 0.2);
  const LabelledAudio in = audio;
  lipsync_networks::muLaw(audio);
  for (std::size_t i = 0; i < in.samples.size(); ++i) {
    // A step of the code is about 4 % of a sample's magnitude, plus a floor near zero.
    ASSERT_NEAR(audio.samples[i], in.samples[i], 0.03 * std::abs(in.samples[i]) + 2e-4) << i;
  }
  EXPECT_NE(audio.samples, in.samples);
}
