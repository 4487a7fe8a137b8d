/*
 * Checks the SIMD block kernels and the gain ramps built on them. The kernel tests force the SSE
 * or the AVX path, run each operation over lengths and alignments that reach its different loops,
 * and compare with a plain element-wise formula. The ramp tests use constant or noise channels at
 * one frame per millisecond, so that gains and end frames can be read straight from the output.
 * Kernels and ramps both advance their gain as they go, so later calls depend on earlier ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "QuenbyXRAudioRecords.h"
#include "geometric/render_states.h"
#include "dsp/simd/kernels.h"
#include "platform/cpu.h"
#include "platform/cpu_features.h"
#include "platform/memory.h"
#include "platform/sample_buffer.h"
#include "rendering/kernels/gain_ramp.h"
#include "support/test_signals.h"

namespace {

using kyxa::AlignedArray;

// Forces one kernel path for the scope.
class KernelPath {
 public:
  // The flag is shared by the whole process, so kernels running on another thread during the scope
  // would change path too. The destructor puts the old value back, also when a failed ASSERT
  // leaves the test early.
  explicit KernelPath(bool avx) : saved_(kyxa::cpuHasAvx) { kyxa::cpuHasAvx = avx; }
  ~KernelPath() { kyxa::cpuHasAvx = saved_; }

 private:
  bool saved_;
};

struct KernelCase {
  std::uint64_t count;
  std::uint64_t dstOffset;  // floats past a 256-byte boundary
  std::uint64_t srcOffset;
};

// Destination a and source b of one case, at the case's offsets past 256 bytes.
struct Operands {
  AlignedArray<float, 256> dst, src;
  // The untouched inputs. The expected values come from these, since the kernels overwrite what d
  // and s point to.
  std::vector<float> a, b;
  float* d;
  float* s;
  Operands(const KernelCase& c, unsigned seed) : a(noise(c.count, seed)), b(noise(c.count, seed + 1)) {
    // The 64 spare floats cover the largest offset, 33, and keep the arrays non-empty for a count
    // of 0. A constructor can't use ASSERT, hence EXPECT.
    EXPECT_TRUE(dst.resize(c.count + 64) && src.resize(c.count + 64));
    d = dst.data() + c.dstOffset;
    s = src.data() + c.srcOffset;
    std::copy(a.begin(), a.end(), d);
    std::copy(b.begin(), b.end(), s);
  }
};

class BlockKernels : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so AVX code is never forced on a processor
    // without it.
    if (GetParam() && !platform::cpuFeatures().avx) GTEST_SKIP() << "no AVX";
  }
};

// Tail-only, peeled, unpeeled (different positions within 256 bytes) and long blocks.
const KernelCase kCases[] = {{0, 0, 0},  {5, 3, 3},   {63, 0, 0},   {64, 0, 0},    {100, 3, 3},
                             {100, 1, 7}, {1000, 0, 0}, {1000, 5, 5}, {1000, 2, 33}, {4099, 17, 9}};

TEST_P(BlockKernels, PlainKernelsEqualTheElementWiseDefinition) {
  KernelPath path(GetParam());
  for (const KernelCase& c : kCases) {
    Operands o(c, 1);
    const auto &a = o.a, &b = o.b;
    float *d = o.d, *s = o.s;
    // The order matters: multiply overwrites the sums in d and needs no fresh copy, but the
    // in-place call destroys s and so comes last. Results are compared exactly because each
    // element takes a single rounded operation, whatever the vector width.
    kyxa::simd::add(d, s, c.count);
    for (std::uint64_t i = 0; i < c.count; ++i) ASSERT_EQ(d[i], a[i] + b[i]) << c.count << " at " << i;
    kyxa::simd::multiply(d, s, 0.3f, c.count);
    for (std::uint64_t i = 0; i < c.count; ++i) ASSERT_EQ(d[i], b[i] * 0.3f) << c.count << " at " << i;
    kyxa::simd::multiply(s, s, 2.0f, c.count);  // in place
    for (std::uint64_t i = 0; i < c.count; ++i) ASSERT_EQ(s[i], b[i] * 2.0f) << c.count << " at " << i;
  }
}

TEST_P(BlockKernels, RampedKernelsFollowTheRampAndHandBackTheNextGain) {
  KernelPath path(GetParam());
  // A power of two is exact in a float. Over the longest case, 4099 frames, the gain climbs from
  // 0.25 to about 1.2507.
  const float g0 = 0.25f, step = 1.0f / 4096.0f;
  for (const KernelCase& c : kCases) {
    Operands o(c, 3);
    const auto &a = o.a, &b = o.b;
    float *d = o.d, *s = o.s;
    // Checks the gain handed back, which is the one for element count and not for the last element
    // written, and then d against the formula for each element.
    auto expectRamp = [&](const char* name, float gain, auto expected) {
      EXPECT_NEAR(gain, g0 + float(c.count) * step, 1e-5f) << name << " " << c.count;
      for (std::uint64_t i = 0; i < c.count; ++i) {
        ASSERT_NEAR(d[i], expected(i, g0 + float(i) * step), 1e-5f) << name << " " << c.count << " at " << i;
      }
    };
    float gain = g0;
    kyxa::simd::multiplyRamped(d, s, &gain, step, c.count);
    expectRamp("multiplyRamped", gain, [&](std::uint64_t i, float g) { return b[i] * g; });
    // The next kernel reads d as well as writing it, so the original a has to be restored. The
    // gain is reset too, because the previous call moved it on through the pointer.
    std::copy(a.begin(), a.end(), d);
    gain = g0;
    kyxa::simd::multiplyAddRamped(d, s, &gain, step, c.count);
    expectRamp("multiplyAddRamped", gain, [&](std::uint64_t i, float g) { return a[i] + b[i] * g; });
    std::copy(a.begin(), a.end(), d);
    gain = g0;
    kyxa::simd::scaleRamped(d, &gain, step, c.count);
    expectRamp("scaleRamped", gain, [&](std::uint64_t i, float g) { return a[i] * g; });
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, BlockKernels, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Avx" : "Sse"; });

TEST(BlockKernels, BothPathsAgreeBitExactlyOnPlainKernels) {
  if (!platform::cpuFeatures().avx) GTEST_SKIP() << "no AVX";
  const auto a = noise(777, 5), b = noise(777, 6);
  std::vector<float> results[2];
  for (int avx = 0; avx < 2; ++avx) {
    KernelPath path(avx == 1);
    results[avx] = a;
    // Only elements 1 to 700 are added to. Element 0 and the last 76 stay as they were, and since
    // the comparison covers all 777, a write outside the range on one path shows up as well.
    kyxa::simd::add(results[avx].data() + 1, b.data(), 700);
  }
  EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), 777 * sizeof(float)), 0);
}

// A two-channel source and destination of one block.
struct RampFixture {
  static constexpr std::uint64_t kFrames = 256;
  static constexpr float kRate = 1000.0f;  // one frame per millisecond
  kyxa::SampleBuffer source, destination;
  RampFixture() {
    source.resize(2, kFrames);
    destination.resize(2, kFrames);
    for (std::uint64_t c = 0; c < 2; ++c) {
      // Channel 0 is all 1 and channel 1 all 2, so dividing an output sample by its channel's
      // level gives the gain applied there.
      for (std::uint64_t f = 0; f < kFrames; ++f) source.channel(c)[f] = 1.0f + float(c);
    }
    destination.zero();
  }
};

TEST(GainRamp, ARampEndingInsideTheBlockReachesTheTargetAtItsFrame) {
  RampFixture f;
  // The fields are the current gain, the target and the seconds left: 0.1 s at 1000 frames a
  // second is 100 frames, a step of 0.01 per frame.
  kyxa::GainRamp ramp{0.0f, 1.0f, 0.1f};  // 100 frames to go
  ramp.copyInto(f.destination, 0, f.source, 0, f.kFrames, 2, f.kRate);
  // Exact comparisons: the ramp has to land on the target itself, without the rounding error of a
  // hundred added steps, and frames 100 to 255 are copied at that gain.
  EXPECT_EQ(ramp.current, 1.0f);
  EXPECT_EQ(ramp.remaining, 0.0f);
  for (std::uint64_t c = 0; c < 2; ++c) {
    const float* out = f.destination.channel(c);
    const float level = 1.0f + float(c);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[50], 0.5f * level, 1e-3f);
    EXPECT_LT(out[99], level);
    for (std::uint64_t i = 100; i < f.kFrames; ++i) ASSERT_EQ(out[i], level) << i;
  }
}

TEST(GainRamp, ARampSpanningBlocksContinuesFromTheGainReached) {
  RampFixture f;
  // After the first 256 of 512 frames the gain is 0.5 with 0.256 s left. The last frame written
  // had 255 / 512, so the next block has to open 1 / 512 higher.
  kyxa::GainRamp ramp{0.0f, 1.0f, 0.512f};  // two blocks of 256 frames
  ramp.mixInto(f.destination, 0, f.source, 0, f.kFrames, 2, f.kRate);
  EXPECT_NEAR(ramp.current, 0.5f, 1e-4f);
  EXPECT_NEAR(ramp.remaining, 0.256f, 1e-6f);
  const float last = f.destination.channel(0)[f.kFrames - 1];
  // mixInto adds to the destination, so without this the second block would be read on top of the
  // first.
  f.destination.zero();
  ramp.mixInto(f.destination, 0, f.source, 0, f.kFrames, 2, f.kRate);
  EXPECT_NEAR(f.destination.channel(0)[0] - last, 1.0f / 512.0f, 1e-4f);  // one step on, no jump
  EXPECT_NEAR(f.destination.channel(0)[f.kFrames - 1], 1.0f, 1e-2f);
  EXPECT_NEAR(ramp.current, 1.0f, 1e-3f);
}

TEST(GainRamp, UnitGainCopiesBitExactlyAndLeavesSamplesInPlaceUntouched) {
  RampFixture f;
  const auto signal = noise(f.kFrames, 9);
  std::copy(signal.begin(), signal.end(), f.source.channel(0));
  // Current and target are equal, so there is nothing to fade and the 0.3 s left are dropped to
  // zero by the first call.
  kyxa::GainRamp unit{1.0f, 1.0f, 0.3f};
  unit.copyInto(f.destination, 0, f.source, 0, f.kFrames, 1, f.kRate);
  EXPECT_EQ(std::memcmp(f.destination.channel(0), signal.data(), signal.size() * 4), 0);
  EXPECT_EQ(unit.remaining, 0.0f);

  // The buffer's pointers lead into f.destination, so apply changes the samples that the copy
  // above has just written.
  float* channels[2] = {f.destination.channel(0), f.destination.channel(1)};
  kyxAudioBuffer buffer{2, f.kFrames, nullptr, channels};
  unit.apply(buffer, 0, f.kFrames, 1, f.kRate);
  EXPECT_EQ(std::memcmp(f.destination.channel(0), signal.data(), signal.size() * 4), 0);

  kyxa::GainRamp half{0.5f, 0.5f, 0.0f};
  // Start 10 and length 20 cover frames 10 to 29. Frames 9 and 30 have to keep their samples.
  half.apply(buffer, 10, 20, 1, f.kRate);
  EXPECT_EQ(f.destination.channel(0)[9], signal[9]);
  EXPECT_EQ(f.destination.channel(0)[10], signal[10] * 0.5f);
  EXPECT_EQ(f.destination.channel(0)[30], signal[30]);
}

TEST(GainRamp, MixIntoChannelsAddsThroughTheChannelPointers) {
  RampFixture f;
  std::vector<float> left(f.kFrames, 1.0f), right(f.kFrames, 0.0f);
  float* channels[2] = {left.data(), right.data()};
  kyxAudioBuffer buffer{2, f.kFrames, nullptr, channels};
  kyxa::GainRamp ramp{2.0f, 2.0f, 0.0f};
  ramp.mixIntoChannels(buffer, 0, f.source, 0, f.kFrames, 2, f.kRate);
  // The left channel holds 1 and gains 1 * 2, giving 3. The right holds 0 and gains 2 * 2, giving
  // 4.
  EXPECT_EQ(left[7], 3.0f);
  EXPECT_EQ(right[7], 4.0f);
}

TEST(GainRamp, ANanGainCountsAsMovingAndEndsAtTheTarget) {
  RampFixture f;
  // NaN compares unequal to everything, the target included. With no time left the ramp must still
  // settle at 0.5 and not carry the NaN into later blocks.
  kyxa::GainRamp ramp{std::nanf(""), 0.5f, 0.0f};
  ramp.copyInto(f.destination, 0, f.source, 0, f.kFrames, 1, f.kRate);
  EXPECT_EQ(ramp.current, 0.5f);
  EXPECT_EQ(f.destination.channel(0)[1], 0.5f);
}

// The render states' route and entry gains are the kernels' ramp: a fade started and
// stepped by the reader's rules continues in the mixing kernel from where it stands.
TEST(GainRamp, ARenderPairsRouteGainFadesThroughTheKernels) {
  RampFixture f;
  kyxa::RenderPair pair(nullptr);
  // A reference, so the fade's state stays in the pair between the calls below.
  kyxa::GainRamp& gain = pair.convolutionGain;
  gain = {0.0f, 1.0f, 0.0f};
  gain.startFade(0.2f, 0.1f);
  EXPECT_EQ(gain.remaining, 0.2f);
  // Half of the 0.2 s fade has passed, so the gain is 0.5 with 0.1 s left. The copy has to start
  // from there and carry the gain further up.
  EXPECT_FLOAT_EQ(gain.advance(0.1f), 0.5f);
  gain.copyInto(f.destination, 0, f.source, 0, f.kFrames, 1, f.kRate);
  EXPECT_NEAR(f.destination.channel(0)[0], 0.5f * f.source.channel(0)[0], 1e-4f);
  EXPECT_GT(gain.current, 0.5f);
}

}  // namespace
