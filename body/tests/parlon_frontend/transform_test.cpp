// Transform kernels, filter banks and the spectral element.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "parlon/frontend/collector.h"
#include "parlon/frontend/fft.h"
#include "parlon/frontend/filter_bank.h"
#include "parlon/frontend/frame_handler.h"
#include "parlon/frontend/pipeline.h"
#include "parlon/frontend/spectral_ops.h"
#include "parlon/frontend/spectrum_handler.h"

using namespace lumora::parlon::frontend;

// Checks the 16-point transform against a direct sum. With a positive exponent, the spectrum of
// real input is the complex conjugate of the common convention, so any code reading phases must
// allow for that.
TEST(Fft, ForwardUsesThePositiveExponentAndInverseRoundTrips) {
  Fft fft(4);
  std::vector<float> x(16);
  for (int i = 0; i < 16; ++i) x[i] = static_cast<float>(std::sin(0.7 * i) + 0.1 * i);
  std::vector<Complex> spectrum(16);
  fft.forward(x.data(), spectrum.data(), false);
  for (int k = 0; k < 16; ++k) {
    Complex direct;
    for (int n = 0; n < 16; ++n) direct += static_cast<double>(x[n]) * std::polar(1.0, 2.0 * std::numbers::pi * n * k / 16);
    EXPECT_NEAR(std::abs(spectrum[k] - direct), 0.0, 1e-9) << k;
  }
  std::vector<double> back(16);
  // The inverse applies the 1/16 scaling itself; callers get the input back without dividing.
  fft.inverseComplex(spectrum.data(), back.data(), false);
  for (int n = 0; n < 16; ++n) EXPECT_NEAR(back[n], x[n], 1e-9);
}

TEST(Fft, DctOfOnesAndOrthonormalBasis) {
  Fft fft(6);  // 32-point DCT-II
  std::vector<double> ones(32, 1.0), out(32);
  fft.dct(ones.data(), out.data());
  // The orthonormal scale for k = 0 is 1 / sqrt(32), and 32 ones times that is sqrt(32). The other
  // basis vectors are orthogonal to a constant.
  EXPECT_NEAR(out[0], std::sqrt(32.0), 1e-9);
  for (int k = 1; k < 32; ++k) EXPECT_NEAR(out[k], 0.0, 1e-9) << k;
  std::vector<double> x(32);
  for (int n = 0; n < 32; ++n) x[n] = std::cos(0.3 * n * n);
  fft.dct(x.data(), out.data());
  // Index 0 is included because it alone carries the extra factor 1 / sqrt(2), and 31 because it
  // is the last.
  for (int k : {0, 1, 5, 31}) {
    double sum = 0.0;
    for (int n = 0; n < 32; ++n) sum += x[n] * std::cos(std::numbers::pi * k * (2 * n + 1) / 64.0);
    const double expected = std::sqrt(2.0 / 32) * (k == 0 ? 1.0 / std::sqrt(2.0) : 1.0) * sum;
    EXPECT_NEAR(out[k], expected, 1e-9) << k;
  }
}

TEST(Fft, WindowsFollowTheirPeriodAndCentre) {
  Fft full(8);
  full.setWindow(WindowKind::Hann, 256, false);
  // The window is periodic: it starts at 0 and peaks at 256 / 2 = 128, so the matching zero would
  // fall at sample 256, just outside.
  EXPECT_DOUBLE_EQ(full.window()[0], 0.0);
  EXPECT_DOUBLE_EQ(full.window()[128], 1.0);

  // The 44.1 kHz, 16 ms window: 705.6 samples centred in 1024.
  Fft fft(ceilLog2(706));
  ASSERT_EQ(fft.size(), 1024u);
  fft.setWindow(WindowKind::Hann, 705.6, false);
  // The window covers 705 whole samples starting at (1024 - 705) / 2 = 159, rounded down, so 863
  // is the last one inside. Sample 159 is zero as well, since the curve starts there. The cosine
  // still uses the fractional period of 705.6.
  EXPECT_EQ(fft.window()[158], 0.0);
  EXPECT_GT(fft.window()[160], 0.0);
  EXPECT_GT(fft.window()[863], 0.0);
  EXPECT_EQ(fft.window()[864], 0.0);
  EXPECT_NEAR(fft.window()[159 + 353], 0.5 - 0.5 * std::cos(2 * std::numbers::pi * 353 / 705.6), 1e-12);

  Fft normalised(4);
  normalised.setWindow(WindowKind::Hamming, 0, true);
  double sum = 0.0;
  for (double w : normalised.window()) sum += w;
  // Normalising scales the window to a mean of 1, not a sum of 1.
  EXPECT_NEAR(sum / 16.0, 1.0, 1e-12);
}

TEST(SpectralOps, SafeLogBinsAndMel) {
  std::vector<double> v = {0.0, std::numbers::e, 2.0 * std::numbers::e};
  // A zero comes out as 0.0 instead of minus infinity, which keeps silent frames finite.
  safeLog(v.data(), v.size(), 0.0);
  EXPECT_DOUBLE_EQ(v[0], 0.0);
  EXPECT_DOUBLE_EQ(v[1], 1.0);
  EXPECT_NEAR(v[2], 1.0 + std::log(2.0), 1e-12);
  // 2^8 = 256 points at 16 kHz give 62.5 Hz per bin, so 1000 Hz is bin 16. Frequencies above 8000
  // Hz are held at bin 128, and negative ones at 0.
  EXPECT_DOUBLE_EQ(binOfFrequency(8, 16000, 9000), 128.0);
  EXPECT_DOUBLE_EQ(binOfFrequency(8, 16000, -5), 0.0);
  EXPECT_DOUBLE_EQ(binOfFrequency(8, 16000, 1000), 16.0);
  EXPECT_NEAR(melToHz(hzToMel(1234.5)), 1234.5, 1e-9);
  EXPECT_EQ(ceilLog2(1), 0);
  EXPECT_EQ(ceilLog2(26), 5);

  std::vector<double> cepstrum = {1, 2, 3, 4, 5, 6, 7, 8}, removed(8);
  // Keeps indices 1 to 2 and their mirror images 8 - 2 and 8 - 1, because a real cepstrum is
  // symmetric. Everything else moves to the second array, so the two add up to the original.
  lifter(cepstrum.data(), 1, 2, 8, removed.data());
  EXPECT_THAT(cepstrum, testing::ElementsAre(0, 2, 3, 0, 0, 0, 7, 8));
  EXPECT_THAT(removed, testing::ElementsAre(1, 0, 0, 4, 5, 6, 0, 0));
}

TEST(FilterBank, MelRowsSumToOneAndTheLastIsCutAtTheTopBin) {
  FilterBank bank;
  // 129 is 256 / 2 + 1, the bins from zero up to and including half the sampling rate.
  bank.build(129, 32, 0, 8000, 16000, FrequencyScale::Mel, true);
  ASSERT_EQ(bank.numFilters(), 32);
  for (int f = 0; f < 32; ++f) {
    double sum = 0.0;
    for (int j = 0; j < 129; ++j) sum += bank.weight(f, j);
    EXPECT_NEAR(sum, 1.0, 1e-12) << f;
  }
  // The end index is exclusive, so 129 means that the top bin, 128, still belongs to the last
  // filter.
  EXPECT_EQ(bank.end(31), 129);
  EXPECT_GT(bank.weight(31, 128), 0.0);
  // The dense and packed products agree.
  std::vector<double> energy(129), out(32);
  for (int j = 0; j < 129; ++j) energy[j] = 1.0 + j;
  bank.apply(energy.data(), out.data());
  for (int f : {0, 15, 31}) {
    double dense = 0.0;
    for (int j = 0; j < 129; ++j) dense += bank.weight(f, j) * energy[j];
    EXPECT_NEAR(out[f], dense, 1e-9);
  }
}

namespace {
// Takes the handler by value so that it can be moved into the pipeline while the caller keeps its
// own for another run. Elements are added in processing order and finalize comes before the first
// samples. The result is copied out before the local pipeline ends, and is empty if no frame was
// produced.
std::vector<float> spectrumOf(SpectrumHandler handler, const std::vector<float>& frame) {
  Pipeline pipeline;
  auto collector = std::make_shared<Collector>();
  pipeline.add(FrameHandler(16000, 0.016, 0.01, 0, 0, nullptr));
  pipeline.add(std::move(handler));
  pipeline.add(collector);
  pipeline.finalize();
  pipeline.process(0, {frame.data(), frame.size()});
  return collector->empty() ? std::vector<float>{} : collector->front().values;
}
}  // namespace

TEST(SpectrumHandler, MfccOfSilenceAndOfATone) {
  SpectrumHandler mfcc(16000, 0.016, 13, SpectrumOutput::Mfcc, 0, 8000);
  EXPECT_EQ(mfcc.analysis().size(), 256u);
  // 13 coefficients are taken from 32 filters, so the filter count doesn't follow the coefficient
  // count here.
  EXPECT_EQ(mfcc.filterBank().numFilters(), 32);
  const auto silent = spectrumOf(mfcc, std::vector<float>(256, 0.0f));
  ASSERT_EQ(silent.size(), 13u);
  // Log energies of zero, the value safeLog gives for silence, transform to coefficients that are
  // all zero.
  for (float c : silent) EXPECT_FLOAT_EQ(c, 0.0f);

  std::vector<float> tone(256);
  // 1000 Hz completes exactly 16 periods in 256 samples, so the tone sits on a bin centre.
  for (int i = 0; i < 256; ++i) tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000 * i / 16000));
  const auto coefficients = spectrumOf(mfcc, tone);
  // Coefficient 0 is sqrt(32) times the mean log filter energy: positive and bounded.
  EXPECT_GT(coefficients[0], 0.0f);
  EXPECT_LT(coefficients[0], std::sqrt(32.0f) * 50.0f);

  // A log mel frame of the same tone peaks at the filter around 1 kHz.
  const auto mel = spectrumOf(SpectrumHandler(16000, 0.016, 40, SpectrumOutput::LMel, 0, 8000), tone);
  ASSERT_EQ(mel.size(), 40u);
  const auto peak = std::max_element(mel.begin(), mel.end()) - mel.begin();
  // Forty overlapping filters split the mel range into 41 steps, and filter number peak, counted
  // from 0, is centred on step peak + 1.
  const double peakHz = melToHz((peak + 1) * hzToMel(8000) / 41.0) * 129.0 / 128.0;
  EXPECT_NEAR(peakHz, 1000.0, 120.0);
}

TEST(SpectrumHandler, EveryOutputKindProducesFiniteFrames) {
  std::vector<float> noise(256);
  std::uint32_t state = 1;
  for (float& s : noise) {
    // Unsigned overflow wraps by definition, so the sequence is the same on every run. The top 24
    // bits divided by 2^24, less 0.5, give values from -0.5 up to but not including 0.5.
    state = state * 1664525u + 1013904223u;
    s = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
  }
  // The kinds are reached by casting 0 to 12, so an enumerator added after these needs a higher
  // bound to be covered.
  for (int kind = 0; kind <= 12; ++kind) {
    const auto out = spectrumOf(SpectrumHandler(16000, 0.016, 16, static_cast<SpectrumOutput>(kind), 0, 8000), noise);
    ASSERT_EQ(out.size(), 16u) << kind;
    for (float v : out) EXPECT_TRUE(std::isfinite(v)) << kind;
  }
}
