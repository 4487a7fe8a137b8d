/*
 * Checks the synthesis of impulse responses for reflected sound and for the direct path by
 * rendering small inputs and inspecting samples. Fixture structs own the tables, scratch and
 * output buffer, and wire raw pointers from them into an input struct that the render functions
 * read. The tests then compare levels, onset samples and channel ratios with values derived by
 * hand. Energies go in and amplitudes come out, so expected gains are square roots. Harmonic
 * channels run W, Y, Z, X, and data per harmonic is laid out with the bands of one harmonic next
 * to each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/hrtf/builtin_hrtf.h"
#include "dsp/hrtf/hrtf.h"
#include "geometric/sh_basis.h"
#include "platform/frequency_bands.h"
#include "rendering/synthesis/direct_path_synthesis.h"
#include "propagation/energy_response.h"
#include "rendering/sh/sh_data_set.h"
#include "rendering/synthesis/band_filter_spectra.h"
#include "rendering/synthesis/reflection_synthesis.h"
#include "support/allocation_hooks.h"
#include "support/test_signals.h"

namespace {

// Bin length in samples. The filters are built for it and the harmonic HRTFs hold spectra of twice
// this length, leaving room for a filtered segment to ring into the next one.
constexpr std::uint32_t kSegment = 64;
constexpr float kRate = 48000.0f;

// A pair's reflected part over bins of 64 samples with the synthesis data made
// for that length; bins start empty.
struct Reflection {
  kyxa::BandFilterSpectra synthesis;
  std::vector<float> noiseTable = noise(4096, 11);
  std::vector<kyxa::EnergyBin> bins;
  // Owns the storage that the bins point into. Growing the outer vector moves the inner ones
  // without moving their floats, so pointers taken by earlier fillBin calls stay valid.
  std::vector<std::vector<float>> records;
  std::vector<kyxa::PathArrival> paths;
  // Holds raw pointers to sibling members, so a copied Reflection would still read the synthesis
  // data and noise of the original.
  kyxa::ReflectionInput input;
  kyxa::ReflectionScratch scratch;
  kyxa::SampleBuffer response;

  // The extra bin covers a partial last segment: a length of 300 gives 300 / 64 + 1 = 5 bins,
  // which span 320 samples. A length of 320 gives 6, one more than it needs.
  explicit Reflection(std::uint32_t length, std::uint64_t channels = 4) : bins(length / kSegment + 1) {
    EXPECT_TRUE(kyxa::buildSynthesisFilters(kyxa::FrequencyBands(4, 125.0f, 8000.0f), kRate, kSegment, 0, synthesis));
    input.segment = kSegment;
    input.responseLength = length;
    input.sampleRate = kRate;
    input.noise = noiseTable.data();
    input.noiseLength = noiseTable.size();
    input.synthesis = &synthesis;
    response.resize(channels, length);
    // A non-zero fill means that a later exact zero can only come from the render writing that
    // sample, not from a fresh buffer.
    for (std::uint64_t c = 0; c < channels; ++c) std::fill_n(response.channel(c), length, 7.0f);  // stale contents
  }
  // Bin k filled with one record repeated.
  void fillBin(std::size_t k, const std::vector<float>& record) {
    // A record is four band energies followed by four harmonic sums, one per sample, so a bin
    // holds 64 * 8 = 512 floats.
    records.emplace_back();
    for (std::uint32_t i = 0; i < kSegment; ++i) records.back().insert(records.back().end(), record.begin(), record.end());
    bins[k].data = records.back().data();
  }
  // Sets the bin and path pointers on every call, because tests assign the paths after
  // construction and that can move the vector's storage.
  bool render() {
    input.bins = bins.data();
    input.binCount = bins.size();
    input.paths = paths.data();
    input.pathCount = paths.size();
    return kyxa::renderReflectionIR(input, response, scratch);
  }
};

// A path map accumulator: unit band energies, W = 0.282 and the given first order.
std::vector<float> accumulator(float y, float z, float x) {
  // Five groups of four bands: the energies, then W, Y, Z and X. The parameters follow that
  // channel order, hence y, z, x.
  std::vector<float> a(20);
  for (int b = 0; b < 4; ++b) {
    a[b] = 1.0f;
    a[4 + b] = 0.2820948f;
    a[8 + b] = 0.48860252f * y;
    a[12 + b] = 0.48860252f * z;
    a[16 + b] = 0.48860252f * x;
  }
  return a;
}

TEST(ReflectionSynthesis, NoRecordsAndNoPathsGiveSilence) {
  Reflection r(300);
  ASSERT_TRUE(r.render());
  for (std::uint64_t c = 0; c < 4; ++c)
    for (std::uint32_t t = 0; t < 300; ++t) ASSERT_EQ(r.response.channel(c)[t], 0.0f) << c << " " << t;
}

// Paths join the segments whose bins hold records (here silent ones).
TEST(ReflectionSynthesis, APathSoundsFromItsSampleOnAndOnlyInsideTheResponse) {
  Reflection r(300);
  for (std::size_t k = 0; k < r.bins.size(); ++k) r.fillBin(k, std::vector<float>(8, 0.0f));
  // The two paths point along different axes, so a leak of the late one would show in the Y
  // channel, where the audible path contributes nothing.
  const auto a = accumulator(0, 0, 1), late = accumulator(1, 0, 0);
  // The half sample keeps rounding in time times rate from dropping the first path into sample 99.
  // The second lands at sample 400 of a 300-sample response.
  r.paths = {{a.data(), 100.5f / kRate}, {late.data(), 400.0f / kRate}};
  ASSERT_TRUE(r.render());
  const float* w = r.response.channel(0);
  const float* y = r.response.channel(1);
  const float* x = r.response.channel(3);
  float energy = 0.0f;
  for (std::uint32_t t = 0; t < 300; ++t) {
    if (t < 100) {
      ASSERT_NEAR(w[t], 0.0f, 1e-6f) << t;
    }
    ASSERT_NEAR(y[t], 0.0f, 1e-6f) << t;  // the late path lies beyond the response
    energy += w[t] * w[t];
  }
  EXPECT_GT(energy, 1e-3f);
  float ratio = 0.0f;
  // The small constant avoids dividing by zero and only lowers the ratio where W is nearly silent,
  // so the maximum comes from samples with a clear level. The expected value is about 1.732.
  for (std::uint32_t t = 100; t < 140; ++t) ratio = std::max(ratio, std::fabs(x[t]) / (std::fabs(w[t]) + 1e-9f));
  EXPECT_NEAR(ratio, 0.48860252f / 0.2820948f, 1e-3f);  // the X harmonic of an x-pointing path
}

TEST(ReflectionSynthesis, SameSamplePathsAddAmplitudesAndMixDirectionsByEnergy) {
  // Four samples by four bands of amplitude, and four samples by four harmonics of direction, so
  // sample 2 starts at index 8 in both.
  float amp[16] = {}, dir[16] = {};
  const auto alongY = accumulator(1, 0, 0), alongX = accumulator(0, 0, 1);
  // Arrivals at 2.0 and 2.2 samples both fall into sample 2. The other two lie before the segment
  // and exactly at its exclusive end, sample 4.
  const kyxa::PathArrival paths[] = {{alongY.data(), 2.0f / kRate}, {alongX.data(), 2.2f / kRate},
                                     {alongX.data(), -1.0f}, {alongX.data(), 4.0f / kRate}};
  kyxa::addDiscretePaths(paths, 4, kRate, 0, 4, 1.0f, amp, dir);
  // Each path has energy 1 and so amplitude 1, and 1 + 1 = 2. Adding energies first would give the
  // square root of 2 instead.
  for (int b = 0; b < 4; ++b) EXPECT_FLOAT_EQ(amp[8 + b], 2.0f);
  EXPECT_FLOAT_EQ(dir[8 + 0], 0.2820948f);
  EXPECT_FLOAT_EQ(dir[8 + 1], 0.48860252f / 2);  // each direction at half weight
  EXPECT_FLOAT_EQ(dir[8 + 3], 0.48860252f / 2);
  for (int i : {0, 1, 3})  // before the segment, and at its end, nothing lands
    for (int b = 0; b < 4; ++b) EXPECT_EQ(amp[4 * i + b], 0.0f);
}

TEST(ReflectionSynthesis, DiffuseBinsGetRandomDirectionsWithinThePlaneWaveNorm) {
  const std::uint64_t a = 64;
  std::vector<float> records, amp(4 * a), dir(4 * a);
  // The energies sum to 10 and W is 10 times its plane-wave value with no first-order part, which
  // describes sound without a preferred direction.
  for (std::uint64_t i = 0; i < a; ++i) records.insert(records.end(), {1, 2, 3, 4, 0.2820948f * 10, 0, 0, 0});
  const auto nz = noise(4 * a + 4, 5);
  kyxa::synthesizeSegmentNoise(records.data(), nz.data(), a, 1.0f, amp.data(), dir.data());
  float spread = 0.0f;
  for (std::uint64_t i = 0; i < a; ++i) {
    const float* d = dir.data() + 4 * i;
    EXPECT_FLOAT_EQ(d[0], 0.2820948f);
    // The bound is 1 / pi, the squared sum of W, Y, Z and X for a single plane wave: 0.0796 +
    // 0.2387. A random direction must not exceed it.
    EXPECT_LE(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3], 0.31830987f * (1 + 1e-5f));
    spread += std::fabs(d[1]) + std::fabs(d[2]) + std::fabs(d[3]);
    // Band 3 has energy 4, so its amplitude is the noise value times 2.
    EXPECT_FLOAT_EQ(amp[4 * i + 3], nz[i] * 2.0f);
  }
  // The records carry no first-order part, so without the random directions this sum would be
  // zero.
  EXPECT_GT(spread, 1.0f);
  // A single-direction record keeps its direction.
  const float focused[8] = {1, 1, 1, 1, 0.2820948f * 4, 0.48860252f * 4, 0, 0};
  kyxa::synthesizeSegmentNoise(focused, nz.data(), 1, 1.0f, amp.data(), dir.data());
  EXPECT_FLOAT_EQ(dir[1], 0.48860252f);
}

TEST(ReflectionSynthesis, BinsOverlapAddAndEmptyBinsLeaveTheEarlierTail) {
  Reflection r(320);
  r.fillBin(1, {1e-3f, 1e-3f, 1e-3f, 1e-3f, 0.2820948e-3f * 4, 0, 0, 0});
  r.input.energyScale = 4.0f;
  ASSERT_TRUE(r.render());
  const float* w = r.response.channel(0);
  for (std::uint32_t t = 0; t < kSegment; ++t) ASSERT_EQ(w[t], 0.0f) << t;
  float head = 0.0f, tail = 0.0f;
  for (std::uint32_t t = kSegment; t < 2 * kSegment; ++t) head += w[t] * w[t];
  for (std::uint32_t t = 2 * kSegment; t < 3 * kSegment; ++t) tail += w[t] * w[t];
  EXPECT_GT(head, 0.0f);
  EXPECT_GT(tail, 0.0f);  // the filtered segment rings on into the empty bin
  // A 64-sample segment from bin 1 is filtered into at most 128 samples, so its output ends at
  // sample 192 and exact zeros must follow.
  for (std::uint32_t t = 3 * kSegment; t < 320; ++t) ASSERT_EQ(w[t], 0.0f) << t;
}

TEST(ReflectionSynthesis, RepeatedRendersAllocateNothingOnceTheScratchHasGrown) {
  Reflection r(400);
  for (std::size_t k = 0; k < r.bins.size(); ++k) r.fillBin(k, {1e-3f, 1e-3f, 1e-3f, 1e-3f, 1e-3f, 0, 0, 0});
  ASSERT_TRUE(r.render());
  // The guard starts after the first render, which is allowed to grow the scratch. Nothing else
  // that allocates may be put between here and the count below.
  LimitedAllocations none(0);
  ASSERT_TRUE(r.render());
  EXPECT_EQ(LimitedAllocations::made(), 0u);
}

TEST(ReflectionSynthesis, HarmonicHRTFSpectraRenderEveryEarAndRefuseBadInput) {
  // Three channels against two ears, so the last one checks that the render clears channels the
  // HRTF does not feed.
  Reflection r(200, 3);
  kyxa::SHDataSet hrtf;
  hrtf.reset(2, 1);
  hrtf.layout = kyxa::SHDataSet::kLaneSpectra;
  hrtf.length = 2 * kSegment;
  hrtf.resize(4 * hrtf.floatsPerCoefficient());
  hrtf.zero();
  for (std::uint64_t ear = 0; ear < 2; ++ear) {  // W only, ear 1 twice as loud
    std::copy(r.synthesis.spectra.begin(), r.synthesis.spectra.end(), hrtf.data() + ear * hrtf.floatsPerChannel());
    // This runs in both passes, yet ear 1 ends at twice the level, not four times: the first pass
    // doubles zeros, and the second pass copies over them before doubling.
    for (std::uint64_t f = 0; f < hrtf.floatsPerChannel(); ++f) hrtf.data()[hrtf.floatsPerChannel() + f] *= 2.0f;
  }
  r.input.hrtf = &hrtf;
  const auto a = accumulator(0, 1, 0);
  r.paths = {{a.data(), 20.0f / kRate}};
  ASSERT_TRUE(r.render());
  for (std::uint32_t t = 0; t < 200; ++t) {
    ASSERT_NEAR(r.response.channel(1)[t], 2.0f * r.response.channel(0)[t], 1e-6f) << t;
    ASSERT_EQ(r.response.channel(2)[t], 0.0f) << t;  // beyond the HRTF's ears
  }
  // The noise must cover the response plus three segments, 200 + 192 = 392 values. This is one
  // short.
  r.input.noiseLength = 200 + 3 * kSegment - 1;
  EXPECT_FALSE(r.render());
  // Restores a valid noise length so that the next refusal can only come from the segment length.
  r.input.noiseLength = r.noiseTable.size();
  r.input.segment = kSegment / 2;  // not the synthesis length
  EXPECT_FALSE(r.render());
}

}  // namespace

namespace {

// One direct entry from direction (0.6, 0, 0.8) with band energies e.
std::vector<float> directEntry(const float e[4]) {
  // Four bands times one energy and 16 third-order harmonics gives 4 * 17 = 68 floats. The
  // harmonics are the bare basis values, not multiplied by the band energy.
  std::vector<float> entry(68, 0.0f), basis(16);
  kyxa::evaluateSHBasis(3, 0.6f, 0.0f, 0.8f, basis.data());
  for (int b = 0; b < 4; ++b) {
    entry[b] = e[b];
    for (int k = 0; k < 16; ++k) entry[4 * (k + 1) + b] = basis[k];
  }
  return entry;
}

TEST(DirectPathSynthesis, TheDirectPathStartsAtItsDelayWithTheDirectionsHarmonicGains) {
  const kyxa::FrequencyBands bands(4, 125.0f, 8000.0f);
  const float flat[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  const auto entry = directEntry(flat);
  kyxa::DirectPathInput input;
  input.entries = entry.data();
  input.entryCount = 1;
  // Both times are powers of two, so their difference is exact. The sample rate stays at its
  // default, and the expected frame relies on that being 48 kHz.
  input.delay = 0.0078125f;
  input.offset = 0.001953125f;  // 281.25 frames: starts at frame 281
  input.bands = &bands;
  input.length = 128;
  kyxa::SampleBuffer response;
  response.resize(16, 512);
  response.zero();
  kyxa::DirectPathScratch work;
  ASSERT_TRUE(kyxa::renderDirectPathAmbisonic(input, response, work));
  std::vector<float> basis(16);
  kyxa::evaluateSHBasis(3, 0.6f, 0.0f, 0.8f, basis.data());
  EXPECT_EQ(response.channel(0)[280], 0.0f);
  EXPECT_NEAR(response.channel(0)[281], 0.5f * basis[0], 1e-4f);  // flat bands: a gain of sqrt(0.25)
  for (int c = 1; c < 16; ++c) EXPECT_NEAR(response.channel(c)[281], 0.5f * basis[c], 1e-4f) << c;
  // The path occupies 128 frames from 281, so frame 409 is the first one after it.
  EXPECT_EQ(response.channel(0)[281 + 128], 0.0f);

  input.offset = 0.02f;  // a delay shorter than the removed offset starts at frame 0
  response.zero();
  ASSERT_TRUE(kyxa::renderDirectPathAmbisonic(input, response, work));
  EXPECT_NEAR(response.channel(0)[0], 0.5f * basis[0], 1e-4f);
}

TEST(DirectPathSynthesis, EightAndTwelveBandPathsReadTheirWiderEntries) {
  std::vector<float> basis(16);
  kyxa::evaluateSHBasis(3, 0.0f, 1.0f, 0.0f, basis.data());
  for (const int nb : {4, 6, 8, 12}) {
    const kyxa::FrequencyBands bands(nb, 125.0f, 8000.0f);
    // The entry grows with the band count, from 68 floats for 4 bands to 204 for 12, while the
    // harmonic count stays at 16.
    std::vector<float> entry(17 * std::size_t(nb));  // flat bands of energy 0.25, coming from +y
    for (int b = 0; b < nb; ++b) {
      entry[std::size_t(b)] = 0.25f;
      for (int k = 0; k < 16; ++k) entry[std::size_t(nb * (k + 1) + b)] = basis[std::size_t(k)];
    }
    kyxa::DirectPathInput input;
    input.entries = entry.data();
    input.entryCount = 1;
    input.bandCount = nb;
    input.bands = &bands;
    input.length = 64;
    kyxa::SampleBuffer response;
    // Only four channels, so the third-order entry has to be cut down to first order.
    response.resize(4, 64);
    response.zero();
    kyxa::DirectPathScratch work;
    // Six bands are a valid crossover here but not a supported entry width, so the render has to
    // return false.
    const bool known = nb != 6;
    ASSERT_EQ(kyxa::renderDirectPathAmbisonic(input, response, work), known) << nb;
    if (!known) continue;
    EXPECT_NEAR(response.channel(0)[0], 0.5f * basis[0], 1e-4f) << nb;
    // Catches a wrong stride: with 8 bands, stepping by four would find the energy 0.25 where W
    // belongs and W where Y belongs.
    EXPECT_NEAR(response.channel(1)[0], 0.5f * basis[1], 1e-4f) << nb;
    EXPECT_NEAR(response.channel(3)[0], 0.0f, 1e-4f) << nb;
  }
}

}  // namespace

namespace {

// A binaural harmonic HRTF of order 1 whose only non-zero harmonic is `harmonic`:
// the band filter spectra in ear 0 and twice them in ear 1.
struct BinauralDirect {
  kyxa::BandFilterSpectra synthesis;
  kyxa::SHDataSet hrtf;
  kyxa::SampleBuffer response;
  kyxa::DirectPathScratch work;
  kyxa::DirectPathInput input;
  std::vector<float> entry;
  explicit BinauralDirect(std::uint64_t harmonic, float x, float y, float z) {
    EXPECT_TRUE(kyxa::buildSynthesisFilters(kyxa::FrequencyBands(4, 125.0f, 8000.0f), kRate, kSegment, 0, synthesis));
    hrtf.reset(2, 1);
    hrtf.layout = kyxa::SHDataSet::kLaneSpectra;
    hrtf.length = 2 * kSegment;
    hrtf.resize(4 * hrtf.floatsPerCoefficient());
    hrtf.zero();
    for (std::uint64_t ear = 0; ear < 2; ++ear) {
      // Channels are stored by harmonic first and ear second, so X (harmonic 3) in ear 1 is
      // channel 7 of 8. The harmonic index must stay below 4.
      float* h = hrtf.data() + (harmonic * 2 + ear) * hrtf.floatsPerChannel();
      for (std::uint64_t f = 0; f < hrtf.floatsPerChannel(); ++f) h[f] = synthesis.spectra[f] * float(ear + 1);
    }
    entry.assign(68, 0.0f);
    std::vector<float> basis(16);
    kyxa::evaluateSHBasis(3, x, y, z, basis.data());
    for (int b = 0; b < 4; ++b) {
      entry[b] = 0.25f;
      for (int k = 0; k < 16; ++k) entry[4 * (k + 1) + b] = basis[k];
    }
    input.entries = entry.data();
    input.entryCount = 1;
    input.delay = 100.0f / kRate;
    input.sampleRate = kRate;
    input.length = 2 * kSegment;
    // The path spans frames 100 to 228, so 400 frames hold all of it and the energy sums miss
    // nothing.
    response.resize(2, 400);
    response.zero();
  }
  bool render(const float rotation[9]) {
    // The transform comes from the same filter set whose spectra fill the HRTF, which keeps the
    // two matched.
    return kyxa::renderDirectPathBinaural(input, rotation, hrtf, synthesis.filters->transform, response, work);
  }
  float energy(std::uint64_t ear) const {
    float sum = 0.0f;
    for (std::uint64_t t = 0; t < 400; ++t) sum += response.channel(ear)[t] * response.channel(ear)[t];
    return sum;
  }
};

constexpr float kIdentityRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST(DirectPathSynthesis, BinauralHarmonicPathReachesEachEarThroughItsSpectraFromTheDelay) {
  BinauralDirect direct(3, 1.0f, 0.0f, 0.0f);  // an x-pointing arrival through the X harmonic
  ASSERT_TRUE(direct.render(kIdentityRotation));
  for (std::uint64_t t = 0; t < 100; ++t) ASSERT_EQ(direct.response.channel(0)[t], 0.0f) << t;
  EXPECT_GT(direct.energy(0), 1e-4f);
  for (std::uint64_t t = 0; t < 400; ++t)
    ASSERT_NEAR(direct.response.channel(1)[t], 2.0f * direct.response.channel(0)[t], 1e-5f) << t;
}

TEST(DirectPathSynthesis, BinauralHarmonicPathFollowsTheListenerRotation) {
  BinauralDirect direct(3, 1.0f, 0.0f, 0.0f);
  // Read row by row, the matrix turns the arrival (1, 0, 0) into (0, 1, 0), so the X harmonic goes
  // to zero and Y takes the full value.
  const float turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // world x lies along the listener's y
  ASSERT_TRUE(direct.render(turn));
  EXPECT_LT(direct.energy(0), 1e-10f);
  BinauralDirect alongY(1, 1.0f, 0.0f, 0.0f);  // the same arrival heard through the Y harmonic
  ASSERT_TRUE(alongY.render(turn));
  EXPECT_GT(alongY.energy(0), 1e-4f);
  BinauralDirect silent(0, 1.0f, 0.0f, 0.0f);
  // The input points at this storage, so editing the entry in place is enough. W responds to every
  // direction, so the silence can come only from the zero energies, and the render still succeeds.
  for (int b = 0; b < 4; ++b) silent.entry[b] = 0.0f;
  ASSERT_TRUE(silent.render(kIdentityRotation));
  EXPECT_EQ(silent.energy(0), 0.0f);
}

}  // namespace

namespace {

// The built-in HRTF heard through the single-direction form at the pair's rate.
struct SingleDirect {
  kyxa::HRTF hrtf;
  kyxa::FrequencyBands bands{4, 125.0f, 8000.0f};
  // Only the band energies are filled in. The harmonics stay zero because this form takes the
  // arrival from the input's direction vector.
  std::vector<float> entry = std::vector<float>(68, 0.0f);
  kyxa::DirectPathInput input;
  kyxa::DirectPathScratch scratch;
  kyxa::SampleBuffer response;
  explicit SingleDirect(float rate) {
    EXPECT_TRUE(kyxa::readBuiltinHRTF(hrtf));
    for (int b = 0; b < 4; ++b) entry[b] = 0.25f;
    input.entries = entry.data();
    input.entryCount = 1;
    // Dividing by the given rate puts the onset at frame 50 whichever rate a test picks.
    input.delay = 50.0f / rate;
    input.sampleRate = rate;
    input.bands = &bands;
    input.length = 2048;
    response.resize(2, 2048);
  }
  void render(const float rotation[9], float x, float y, float z) {
    input.distanceWeight = 1.0f;
    input.direction[0] = x;
    input.direction[1] = y;
    input.direction[2] = z;
    response.zero();
    // A failed assertion here returns from this helper only, and the calling test carries on with
    // its own checks.
    ASSERT_TRUE(kyxa::renderDirectPathSingle(input, rotation, hrtf, response, scratch));
  }
  float energy(std::uint64_t ear) const {
    float sum = 0.0f;
    for (std::uint64_t t = 0; t < response.frames(); ++t) sum += response.channel(ear)[t] * response.channel(ear)[t];
    return sum;
  }
};

TEST(DirectPathSynthesis, SingleDirectionPathIsLouderInTheNearEarAndTurnsWithTheListener) {
  SingleDirect direct(48000.0f);
  direct.render(kIdentityRotation, -1.0f, 0.0f, 0.0f);  // from the left
  for (std::uint64_t t = 0; t < 50; ++t) ASSERT_EQ(direct.response.channel(0)[t], 0.0f) << t;
  EXPECT_GT(direct.energy(0), 2.0f * direct.energy(1));
  // Negating x and z turns the arrival (-1, 0, 0) into (1, 0, 0), so the louder ear must swap.
  const float halfTurn[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};  // facing backwards: the left is now right
  direct.render(halfTurn, -1.0f, 0.0f, 0.0f);
  EXPECT_GT(direct.energy(1), 2.0f * direct.energy(0));
}

TEST(DirectPathSynthesis, SingleDirectionPathIsResampledToThePairRateAndKeepsItsTable) {
  SingleDirect native(48000.0f);
  // Picks a rate that differs from the HRTF's own, since equal rates would need no resampling. The
  // first instance exists only to read that rate.
  const float rate = native.hrtf.sampleRate == 48000.0f ? 24000.0f : 48000.0f;
  SingleDirect direct(rate);
  direct.render(kIdentityRotation, 0.0f, 0.0f, -1.0f);
  const auto* phases = direct.scratch.resampler.phases();
  ASSERT_NE(phases, nullptr);
  EXPECT_FLOAT_EQ(direct.scratch.resampler.ratio(), rate / direct.hrtf.sampleRate);
  const std::uint64_t m = direct.hrtf.getLength(kyxa::TimeDomain);
  // The resampled length is rounded to the nearest sample: at a ratio of 0.5, 255 samples would
  // become floor(127.5 + 0.5) = 128.
  EXPECT_EQ(direct.scratch.resampler.outputCount(), std::uint64_t(std::floor(rate / direct.hrtf.sampleRate * float(m) + 0.5f)));
  EXPECT_GT(direct.energy(0), 0.0f);
  for (std::uint64_t t = 0; t < direct.response.frames(); ++t) ASSERT_TRUE(std::isfinite(direct.response.channel(0)[t]));
  direct.render(kIdentityRotation, 0.0f, 0.0f, -1.0f);
  // An unchanged address after a second render at the same rate shows that the phase table was
  // kept and not allocated anew.
  EXPECT_EQ(direct.scratch.resampler.phases(), phases);
}

}  // namespace
