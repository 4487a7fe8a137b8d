/*
 * Drives the block-by-block rendering calls as an audio thread would and judges the samples and
 * status bits that come back. Voices are spatialized first and the shared reverb is mixed in
 * afterwards, block after block on one context, because both carry state from one block to the
 * next. In the status word, bit 1 marks a block that was rendered and bit 0 one in which the
 * output ended, so 2 means running, 3 the last block and 1 idle. Mix-in calls add to the caller's
 * buffers, so tests clear those wherever they need one block's output alone.
 */
#include <algorithm>
#include <cmath>

#include "flat_fixture.h"

namespace {

// Frames per channel in a block; interleaved buffers hold twice as many values.
constexpr int kBlock = 256;

class RealTime : public FlatApi {
 protected:
  void SetUp() override {
    FlatApi::SetUp();
    spatialize = FLAT(kyxAudio_SpatializeMonoSourceLR);
    mixIn = FLAT(kyxAudio_MixInSharedReverbLR);
    position = FLAT(kyxAudio_SetAudioSourcePos);
  }
  // One block of a sine with peak 0.5 at 48000 Hz. The block number continues the phase, so
  // consecutive blocks join without a step that could pass for a click.
  static std::vector<float> tone(int block, float frequency = 440) {
    std::vector<float> out(kBlock);
    for (int i = 0; i < kBlock; ++i) out[std::size_t(i)] = 0.5f * std::sin(float(2 * M_PI * frequency * (block * kBlock + i) / 48000));
    return out;
  }
  decltype(&kyxAudio_SpatializeMonoSourceLR) spatialize = nullptr;
  decltype(&kyxAudio_MixInSharedReverbLR) mixIn = nullptr;
  decltype(&kyxAudio_SetAudioSourcePos) position = nullptr;
  std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
  uint32_t status = 0;
};

TEST_F(RealTime, AVoiceOnTheLeftIsLouderAndEarlierOnTheLeft) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(position(context, 0, -2, 0, 0), 0);
  std::vector<float> impulse(kBlock, 0.0f);
  double energy[2] = {};
  int first[2] = {-1, -1};
  // Two silent blocks come first so that the voice is running when the impulse arrives in the
  // third. Zeros still count as input, hence status 2 throughout.
  for (int b = 0; b < 4; ++b) {
    std::fill(impulse.begin(), impulse.end(), 0.0f);
    if (b == 2) impulse[0] = 1;
    ASSERT_EQ(spatialize(context, 0, &status, left.data(), right.data(), impulse.data()), 0);
    EXPECT_EQ(status, 2u);
    if (b < 2) continue;
    for (int i = 0; i < kBlock; ++i) {
      const float sample[2] = {left[std::size_t(i)], right[std::size_t(i)]};
      for (int e = 0; e < 2; ++e) {
        energy[e] += double(sample[e]) * sample[e];
        // Counted from the impulse, so sample 10 of the fourth block gives 266. The threshold
        // skips values too faint to count as an arrival.
        if (first[e] < 0 && std::fabs(sample[e]) > 1e-3f) first[e] = (b - 2) * kBlock + i;
      }
    }
  }
  EXPECT_GT(energy[0], 2 * energy[1]);
  ASSERT_GE(first[0], 0);
  // A right ear that was never reached keeps -1 and fails here, so both ears must have been heard.
  EXPECT_LT(first[0], first[1]);
}

// A click shows as a large step between neighbouring samples. The largest step of a moving voice
// is held against that of the same tone standing still.
TEST_F(RealTime, AVoiceMovedEveryBlockStaysFreeOfClicks) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto run = [&](float degreesPerBlock) {
    float largest = 0, previous = 0;
    // Clears what the previous run left in the voice, so both runs start alike.
    FLAT(kyxAudio_ResetAudioSource)(context, 0);
    for (int b = 0; b < 90; ++b) {
      // At two degrees a block the voice goes from -90 degrees, at (-2, 0, 0), past the front to
      // 88 degrees on the right. At zero it stays on the left.
      const float a = float((-90 + degreesPerBlock * b) * M_PI / 180);
      position(context, 0, 2 * std::sin(a), 0, -2 * std::cos(a));
      const std::vector<float> x = tone(b, 500);
      spatialize(context, 0, &status, left.data(), right.data(), x.data());
      for (int i = 0; i < kBlock; ++i) {
        // The first three blocks are left out of the maximum, but previous is still updated in
        // them, so the seam into the fourth block is measured.
        if (b > 2) largest = std::max(largest, std::fabs(left[std::size_t(i)] - previous));
        previous = left[std::size_t(i)];
      }
    }
    return largest;
  };
  const float still = run(0);
  const float moving = run(2);
  EXPECT_GT(still, 0.0f);
  EXPECT_LT(moving, 1.5f * still);
}

TEST_F(RealTime, TailsOfVoiceAndReverbEndWithBitZero) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(FLAT(kyxAudio_Enable)(context, 2, 1), 0);
  ASSERT_EQ(FLAT(kyxAudio_Enable)(context, 3, 1), 0);
  ASSERT_EQ(position(context, 0, 1, 0, -2), 0);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  uint32_t mixStatus = 0;
  for (int b = 0; b < 20; ++b) {
    const std::vector<float> x = tone(b);
    ASSERT_EQ(spatialize(context, 0, &status, left.data(), right.data(), x.data()), 0);
    ASSERT_EQ(mixIn(context, &mixStatus, outLeft.data(), outRight.data()), 0);
    EXPECT_EQ(mixStatus, 2u);
  }
  bool voiceEnded = false, reverbEnded = false;
  // The bound of 2000 blocks, about 10.7 seconds at 48000 Hz, keeps a tail that never ends from
  // hanging the test.
  for (int b = 0; b < 2000 && !reverbEnded; ++b) {
    if (!voiceEnded) {
      // Null input lets the voice's tail run out. Once its end is reported the voice is left alone
      // while the mix-in goes on.
      ASSERT_EQ(spatialize(context, 0, &status, left.data(), right.data(), nullptr), 0);
      voiceEnded = status & 1u;
    }
    ASSERT_EQ(mixIn(context, &mixStatus, outLeft.data(), outRight.data()), 0);
    reverbEnded = mixStatus & 1u;
  }
  EXPECT_TRUE(voiceEnded);
  EXPECT_TRUE(reverbEnded);
  // An ended voice renders nothing and says so; an idle mix-in leaves the blocks alone.
  std::fill(left.begin(), left.end(), 1.0f);
  ASSERT_EQ(spatialize(context, 0, &status, left.data(), right.data(), nullptr), 0);
  EXPECT_EQ(status, 1u);
  // The ones written beforehand prove that the call overwrites the block with zeros instead of
  // leaving it untouched.
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return s == 0; }));
  std::fill(outLeft.begin(), outLeft.end(), 0.25f);
  ASSERT_EQ(mixIn(context, &mixStatus, outLeft.data(), outRight.data()), 0);
  EXPECT_EQ(mixStatus, 1u);
  EXPECT_TRUE(std::all_of(outLeft.begin(), outLeft.end(), [](float s) { return s == 0.25f; }));
}

// Each form gets its own context with identical settings, since rendering twice on one context
// would advance its state twice.
TEST_F(RealTime, InterleavedFormsEqualPlanarOnes) {
  kyxAudioFlatContext* planar = createContext();
  kyxAudioFlatContext* interleaved = createContext();
  ASSERT_TRUE(planar && interleaved);
  for (kyxAudioFlatContext* c : {planar, interleaved}) {
    ASSERT_EQ(FLAT(kyxAudio_Enable)(c, 2, 1), 0);
    ASSERT_EQ(FLAT(kyxAudio_Enable)(c, 3, 1), 0);
    ASSERT_EQ(FLAT(kyxAudio_Enable)(c, 4, 0), 0);
    ASSERT_EQ(position(c, 0, -1, 0.5f, -1), 0);
  }
  auto spatializeInterleaved = FLAT(kyxAudio_SpatializeMonoSourceInterleaved);
  auto mixInterleaved = FLAT(kyxAudio_MixInSharedReverbInterleaved);
  std::vector<float> both(2 * kBlock), mixLeft(kBlock), mixRight(kBlock), mixBoth(2 * kBlock);
  uint32_t s1 = 0, s2 = 0;
  for (int b = 0; b < 8; ++b) {
    const std::vector<float> x = tone(b);
    ASSERT_EQ(spatialize(planar, 0, &s1, left.data(), right.data(), x.data()), 0);
    ASSERT_EQ(spatializeInterleaved(interleaved, 0, &s2, both.data(), x.data()), 0);
    EXPECT_EQ(s1, s2);
    for (int i = 0; i < kBlock; ++i) {
      // The left sample of frame i is at 2i and the right at 2i + 1; the voices must match
      // exactly, the mix only within 1e-6.
      ASSERT_EQ(both[2 * std::size_t(i)], left[std::size_t(i)]);
      ASSERT_EQ(both[2 * std::size_t(i) + 1], right[std::size_t(i)]);
    }
    // The mix adds to what is there, so old samples would otherwise pile up over the blocks.
    std::fill(mixLeft.begin(), mixLeft.end(), 0.0f);
    std::fill(mixRight.begin(), mixRight.end(), 0.0f);
    std::fill(mixBoth.begin(), mixBoth.end(), 0.0f);
    ASSERT_EQ(mixIn(planar, &s1, mixLeft.data(), mixRight.data()), 0);
    ASSERT_EQ(mixInterleaved(interleaved, &s2, mixBoth.data()), 0);
    EXPECT_EQ(s1, s2);
    for (int i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(mixBoth[2 * std::size_t(i)], mixLeft[std::size_t(i)], 1e-6f);
      ASSERT_NEAR(mixBoth[2 * std::size_t(i) + 1], mixRight[std::size_t(i)], 1e-6f);
    }
  }
}

TEST_F(RealTime, DirectPathOffSilencesTheVoiceButFeedsTheReverb) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(FLAT(kyxAudio_Enable)(context, 3, 1), 0);
  ASSERT_EQ(position(context, 0, 0, 0, -2), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetSourceDirectEnabled)(context, 0, 0), 0);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  uint32_t mixStatus = 0;
  double reverb = 0;
  for (int b = 0; b < 20; ++b) {
    const std::vector<float> x = tone(b);
    ASSERT_EQ(spatialize(context, 0, &status, left.data(), right.data(), x.data()), 0);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return s == 0; }));
    // Cleared each block, so the energy summed below comes from the reverb alone.
    std::fill(outLeft.begin(), outLeft.end(), 0.0f);
    ASSERT_EQ(mixIn(context, &mixStatus, outLeft.data(), outRight.data()), 0);
    for (float s : outLeft) reverb += double(s) * s;
  }
  EXPECT_GT(reverb, 0.0);
}

TEST_F(RealTime, AnAmbisonicBedIsDecodedAndItsEndReported) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto bedLR = FLAT(kyxAudio_MixInSharedReverbAndAmbiLR);
  auto bedInterleaved = FLAT(kyxAudio_MixInSharedReverbAndInterleavedAmbi);
  // The bed holds four channels one after another, 256 samples each.
  std::vector<float> bed(4 * kBlock, 0.0f), outLeft(kBlock, 0.0f), outRight(kBlock, 0.0f), both(2 * kBlock, 0.0f);
  for (int i = 0; i < kBlock; ++i) bed[std::size_t(i)] = std::sin(0.05f * float(i));  // W only
  uint32_t mixStatus = 0;
  double energy = 0;
  for (int b = 0; b < 3; ++b) {
    ASSERT_EQ(bedLR(context, bed.data(), &mixStatus, outLeft.data(), outRight.data()), 0);
    EXPECT_EQ(mixStatus, 2u);
    for (float v : outLeft) energy += double(v) * v;
  }
  EXPECT_GT(energy, 0.0);
  // Both forms share the context's decoder state, so the interleaved call can finish the tail that
  // the planar calls began.
  ASSERT_EQ(bedInterleaved(context, nullptr, &mixStatus, both.data()), 0);
  EXPECT_EQ(mixStatus, 3u);  // the decoder's output ended in this block
  ASSERT_EQ(bedInterleaved(context, nullptr, &mixStatus, both.data()), 0);
  EXPECT_EQ(mixStatus, 1u);
  EXPECT_EQ(logging([&] { return bedLR(context, bed.data(), &mixStatus, nullptr, outRight.data()); }), 2001);
  EXPECT_EQ(logged(), "kyxAudio_MixInSharedReverbAndAmbiLR: Invalid parameter\n");
}

TEST_F(RealTime, QuadBinauralPansByHeading) {
  std::vector<float> blocks[4];
  // Each block is a constant, 1 to 4, so the output value itself tells which block was chosen.
  for (int k = 0; k < 4; ++k) blocks[k].assign(2 * 16, float(k + 1));
  std::vector<float> out(2 * 16);
  auto quad = FLAT(kyxAudio_ProcessQuadBinaural);
  const float headings[][3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(quad(blocks[0].data(), blocks[1].data(), blocks[2].data(), blocks[3].data(), headings[k][0],
                   headings[k][1], headings[k][2], 16, out.data()),
              0);
    EXPECT_NEAR(out[0], float(k + 1), 1e-5f) << k;
  }
  // The heading need not have unit length: (1, 0, -1) lies midway between blocks 1 and 2, and (1 +
  // 2) / 2 gives 1.5.
  ASSERT_EQ(quad(blocks[0].data(), blocks[1].data(), blocks[2].data(), blocks[3].data(), 1, 0, -1, 16, out.data()), 0);
  EXPECT_NEAR(out[5], 1.5f, 1e-5f);  // half way between front and right
  // A missing block answers 2001, while a heading that is not a number answers 2000.
  EXPECT_EQ(quad(nullptr, blocks[1].data(), blocks[2].data(), blocks[3].data(), 0, 0, -1, 16, out.data()), 2001);
  EXPECT_EQ(quad(blocks[0].data(), blocks[1].data(), blocks[2].data(), blocks[3].data(), std::nanf(""), 0, -1, 16,
                 out.data()),
            2000);
}

}  // namespace
