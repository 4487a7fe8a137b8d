/*
 * Covers the building blocks under the renderer: aligned memory and arrays, rounding and FFT
 * sizes, frequency bands, random draws, band filters and the send ring. Filters are judged by
 * their impulse response: runSection or the filter bank produces it, and gainAt reads the gain at
 * a band's centre. The ring tests follow its position, fill and stored gains through writes, reads
 * and changes of width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "direct_renderer/band_filters.h"
#include "direct_renderer/memory.h"
#include "direct_renderer/send_ring.h"
#include "direct_renderer/signal_utils.h"
#include "platform/frequency_bands.h"
#include "platform/random.h"

namespace {

TEST(KyxMemory, AlignsEveryBlockAndFreesIt) {
  KyxHQ::KyxMemory memory(16);
  std::vector<void*> blocks;
  // Sizes on both sides of the alignment, where rounding up goes wrong most easily.
  for (std::size_t bytes : {1u, 3u, 15u, 16u, 17u, 100u, 4096u}) {
    void* block = memory.allocate(bytes, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    std::fill_n(static_cast<unsigned char*>(block), bytes, 0xAB);  // the whole size is usable
    blocks.push_back(block);
  }
  // By reference, because free sets the caller's pointer to null and that has to reach the vector.
  for (void*& block : blocks) {
    EXPECT_EQ(memory.free(&block), 0);
    EXPECT_EQ(block, nullptr);
  }
  void* none = nullptr;
  // Both an empty pointer and no pointer at all are accepted and report success.
  EXPECT_EQ(memory.free(&none), 0);
  EXPECT_EQ(memory.free(nullptr), 0);
}

// Refuses every request, so that running out of memory can be tested without using any up.
class FailingMemory final : public xr::audio::Memory {
 public:
  void* allocate(std::size_t, std::size_t) override { return nullptr; }
  std::int32_t free(void**) override { return 0; }
};

TEST(DimensionedArray, IsZeroedRowMajorAndReportsExhaustion) {
  xr::audio::ComplexArray3 spectra;
  ASSERT_EQ(spectra.create(KyxHQ::processMemory(), {2, 3, 4}), 0);
  EXPECT_EQ(spectra.count(), 24);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(spectra.data()[i], std::complex<float>());
  // Row-major: 1 * 12 + 2 * 4 + 3 = 23. With fewer indices the rest count as zero, so at(1) starts
  // at 12.
  EXPECT_EQ(spectra.at(1, 2, 3), spectra.data() + 23);
  EXPECT_EQ(spectra.at(1), spectra.data() + 12);
  FailingMemory failing;
  xr::audio::FloatArray2 taps;
  EXPECT_EQ(taps.create(failing, {2, 8}), xr::audio::kOutOfMemory);
  // After a failed create the array must not claim to hold storage.
  EXPECT_FALSE(taps.allocated());
}

TEST(SignalUtils, NextFFTSizeAndRounding) {
  // A size that already suits comes back unchanged, 192 included. 257 needs only 288, while 33 and
  // 1025 go up to the next power of two.
  const std::pair<int, int> sizes[] = {{200, 256}, {257, 288}, {961, 1024}, {1025, 2048}, {192, 192}, {1, 1}, {128, 128}, {33, 64}};
  for (auto [n, size] : sizes) EXPECT_EQ(KyxHQ::nextFFTSize(n), size) << n;
  EXPECT_EQ(KyxHQ::roundToInt(2.5), 3);
  // Halves are rounded away from zero, and values beyond the 32-bit range stop at its ends, where
  // a plain cast would be undefined.
  EXPECT_EQ(KyxHQ::roundToInt(-2.5), -3);
  EXPECT_EQ(KyxHQ::roundToInt(2.49), 2);
  EXPECT_EQ(KyxHQ::roundToInt(3e9), INT32_MAX);
  EXPECT_EQ(KyxHQ::roundToInt(-3e9), INT32_MIN);
  EXPECT_EQ(KyxHQ::roundToInt(-2147483648.0), INT32_MIN);
}

TEST(FrequencyBands, FourEngineBands) {
  kyxa::FrequencyBands bands(4, 40, 15000);
  // The bands are equally wide on a logarithmic scale: each is (15000 / 40)^(1/4) = 4.4005 times
  // the one below. The first centre is 40 * √4.4005 = 83.91 and the first edge 40 * 4.4005 =
  // 176.02. The last edge is 20000 and not 15000, so the top band reaches further.
  const float centres[] = {83.910034f, 369.25104f, 1624.9109f, 7150.5156f};
  const float edges[] = {176.02f, 774.60f, 3408.66f, 20000.0f};
  ASSERT_EQ(bands.count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(bands.centre(i), centres[i], centres[i] * 1e-5f);
    EXPECT_NEAR(bands.edge(i), edges[i], 0.01f);
  }
}

TEST(Random, EqualSeedsGiveEqualDrawsInRange) {
  kyxa::Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    float x = a.uniform(-2, 3);
    EXPECT_EQ(x, b.uniform(-2, 3));
    EXPECT_GE(x, -2.0f);
    EXPECT_LT(x, 3.0f);
    differs |= x != c.uniform(-2, 3);
  }
  EXPECT_TRUE(differs);
  // The draw is taken from the state before it advances.
  kyxa::Random known(1, 2);
  // About 3.6e-7. A generator that advanced first would give another value here.
  EXPECT_FLOAT_EQ(known.uniform(0, 1), float(3) / float(1 << 23));
}

// Runs one biquad section (five coefficients at `stride`) over a signal.
std::vector<double> runSection(const float* c, int stride, const std::vector<double>& x) {
  std::vector<double> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (std::size_t n = 0; n < x.size(); ++n) {
    y[n] = c[0] * x[n] + c[stride] * x1 + c[2 * stride] * x2 - c[3 * stride] * y1 - c[4 * stride] * y2;
    // The older values must be moved before the newer ones overwrite them.
    x2 = x1, x1 = x[n], y2 = y1, y1 = y[n];
  }
  return y;
}

// Evaluates the Fourier sum at a single frequency, which needn't fall on an FFT bin. The response
// must have died away by its end, or the cut distorts the result.
double gainAt(const std::vector<double>& impulseResponse, double frequency, double rate) {
  std::complex<double> sum;
  for (std::size_t n = 0; n < impulseResponse.size(); ++n)
    sum += impulseResponse[n] * std::polar(1.0, -2 * M_PI * frequency * double(n) / rate);
  return std::abs(sum);
}

TEST(BandShelves, EqualGainsAreTransparentSectionsScaledByTheGain) {
  kyxa::FrequencyBands bands(4, 40, 15000);
  const float gains[] = {0.5f, 0.5f, 0.5f, 0.5f};
  kyxa::BandShelves shelves;
  kyxa::designBandShelves(gains, bands, 48000, shelves);
  for (int s = 0; s < 3; ++s) {
    // With equal gains the numerator is a multiple of the denominator and the two cancel. The
    // first section alone carries the 0.5; if all three did, the result would be 0.125.
    const float scale = s == 0 ? 0.5f : 1.0f;
    EXPECT_NEAR(shelves.sections[s][kyxa::kB0], scale, 1e-6f);
    EXPECT_NEAR(shelves.sections[s][kyxa::kB1], scale * shelves.sections[s][kyxa::kA1], 1e-5f);
    EXPECT_NEAR(shelves.sections[s][kyxa::kB2], scale * shelves.sections[s][kyxa::kA2], 1e-5f);
  }
}

TEST(BandShelves, ReproduceBandGainsAndLimitAnIsolatedPeak) {
  kyxa::FrequencyBands bands(4, 40, 15000);
  // In the first case a band ten times its neighbours is expected to come out at only five times.
  struct Case {
    float gains[4];
    float expected[4];
  } cases[] = {{{1, 10, 1, 1}, {1, 5, 1, 1}}, {{1, 2, 3, 4}, {1, 2, 3, 4}}, {{0.2f, 0.3f, 0.5f, 0.25f}, {0.2f, 0.3f, 0.5f, 0.25f}}};
  for (const Case& c : cases) {
    kyxa::BandShelves shelves;
    kyxa::designBandShelves(c.gains, bands, 48000, shelves);
    std::vector<double> response(48000, 0.0);
    response[0] = 1;
    for (int s = 0; s < 3; ++s) response = runSection(shelves.sections[s], 1, response);
    for (int b = 0; b < 4; ++b) {
      const double g = gainAt(response, bands.centre(b), 48000);
      // Within 35 percent, as neighbouring shelves overlap. For the limited peak that means 3.25
      // to 6.75, so an unlimited 10 would fail.
      EXPECT_NEAR(g / c.expected[b], 1.0, 0.35) << "band " << b << " of gains " << c.gains[1];
    }
  }
}

TEST(CrossoverFilterBank, LanesCarryTheirBands) {
  kyxa::FrequencyBands bands(4, 40, 15000);
  kyxa::CrossoverFilterBank bank;
  bank.design(bands, 48000);
  kyxa::CrossoverState state;
  std::vector<float> impulse(32768, 0.0f), split(4 * impulse.size());
  impulse[0] = 1;
  state.process(bank, impulse.data(), split.data(), impulse.size());
  for (int lane = 0; lane < 4; ++lane) {
    std::vector<double> response(impulse.size());
    // The bank interleaves its four lanes, so one lane is every fourth sample.
    for (std::size_t n = 0; n < impulse.size(); ++n) response[n] = split[4 * n + std::size_t(lane)];
    for (int b = 0; b < 4; ++b) {
      const double g = gainAt(response, bands.centre(b), 48000);
      if (b == lane) {
        EXPECT_GT(g, 0.7) << lane;
      } else {
        EXPECT_LT(g, 0.3) << lane << " at band " << b;
      }
    }
  }
}

TEST(SendRing, ReadsOnlyThePendingFramesAndClearsThem) {
  KyxHQ::SendRing ring;
  ASSERT_TRUE(ring.construct(4, 16));
  std::vector<float> ones(6, 1.0f);
  const float gains[] = {1, 2, 3, 4};
  // Equal start and end gains make the ramp a constant factor for each channel.
  ring.writeRamped(ones.data(), 0, gains, gains, 6);
  EXPECT_EQ(ring.fill, 6);
  std::vector<float> out(4 * 10, 0.0f);
  ring.readAndClear(out.data(), 10);
  for (int c = 0; c < 4; ++c) {
    // The ring interleaves its channels but the read gives them one after another, ten frames
    // each. The four frames past the fill stay zero.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[std::size_t(c * 10 + i)], i < 6 ? float(c + 1) : 0.0f) << c << " " << i;
  }
  EXPECT_EQ(ring.fill, 0);
  // Moves on by the six pending frames, not by the ten asked for.
  EXPECT_EQ(ring.position, 6);
  std::fill(out.begin(), out.end(), 0.0f);
  ring.fill = 16;  // the frames read are zero now
  ring.readAndClear(out.data(), 10);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST(SendRing, WriteAcrossTheEndContinuesTheRamp) {
  KyxHQ::SendRing ring;
  ASSERT_TRUE(ring.construct(1, 8));
  ring.position = 5;
  std::vector<float> ones(6, 1.0f);
  const float start = 0, end = 6;
  // Offset 1 from position 5 starts at frame 6 and wraps after 7. The gain rises by 1 a frame and
  // is applied before it rises, so the frames get 0 to 5 and the 6 is kept for the next write.
  ring.writeRamped(ones.data(), 1, &start, &end, 6);  // frames 6, 7, 0, 1, 2, 3
  const int frames[] = {6, 7, 0, 1, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ring.data[frames[i]], float(i), 1e-5f) << i;
  EXPECT_EQ(ring.data[4], 0.0f);
  // The fill counts from the position, so the skipped frame is included: 1 + 6 = 7.
  EXPECT_EQ(ring.fill, 7);
  EXPECT_NEAR(ring.gains[0], 6.0f, 1e-5f);
}

TEST(SendRing, ChangesItsInterleaveWidth) {
  KyxHQ::SendRing ring;
  ASSERT_TRUE(ring.construct(4, 3));
  for (int i = 0; i < 12; ++i) ring.data[i] = float(i);
  ring.setChannels(2);
  // Narrowing keeps the first two channels of each frame and closes the gaps.
  const float two[] = {0, 1, 4, 5, 8, 9};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ring.data[i], two[i]);
  ring.setChannels(3);
  // Widening gives the new channel zeros and not the values it held before.
  const float three[] = {0, 1, 0, 4, 5, 0, 8, 9, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ring.data[i], three[i]);
  ring.setChannels(5);
  // Five channels are more than the ring was constructed for, so the call leaves the width alone.
  EXPECT_EQ(ring.channels, 3);
}

}  // namespace
