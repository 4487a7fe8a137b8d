// A crowded room's voices render the same whether each block's two ears go through
// one paired inverse transform (AVX2 with fused multiply-add) or one plain transform
// each: 48 voices on moving circles, some with a radius, some inside the near-field
// distance, filters taken every block with short, default and long cross-fades, over
// 400 blocks (100 under the sanitizers). An optimised build of the paired path orders
// its arithmetic differently (fused multiply-adds, the product taken inside the
// transform), so the mixes agree to float rounding, not always to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "QuenbyXRAudio.h"
#include "platform/cpu.h"
#include "platform/sanitizers.h"

namespace {

constexpr int kRoomVoices = 48;
constexpr int kRoomBlocks = KYX_ADDRESS_SANITIZER || KYX_THREAD_SANITIZER ? 100 : 400;
constexpr int kRoomFrames = 256;

// The mixed left and right output of every block, with the paired path on or off.
std::vector<float> renderRoom(bool paired) {
  const bool had = kyxa::cpuHasAvx2Fma;
  kyxa::cpuHasAvx2Fma = had && paired;
  const kyxAudioFlatConfiguration configuration{20, kRoomVoices, 48000, kRoomFrames, 0};
  kyxAudioFlatContext* context = nullptr;
  EXPECT_EQ(kyxAudio_CreateContext(&context, &configuration), 0);
  std::vector<float> mix;
  if (!context) return mix;
  EXPECT_EQ(kyxAudio_SetSourceUpdatePeriod(context, 0), 0);
  const std::uint32_t fades[] = {0, KYX_AUDIO_FLAT_VOICE_SHORT_FADE, KYX_AUDIO_FLAT_VOICE_LONG_FADE};
  for (int v = 0; v < kRoomVoices; ++v) {
    EXPECT_EQ(kyxAudio_SetAudioSourceFlags(context, v, fades[v % 3]), 0);
    EXPECT_EQ(kyxAudio_SetAudioSourceRadius(context, v, v % 4 == 1 ? 0.5f : 0.0f), 0);
    EXPECT_EQ(kyxAudio_SetNearFieldDistance(context, v, v % 5 == 2 ? 2.5f : 1.0f), 0);
  }
  std::vector<float> input(kRoomFrames), left(kRoomFrames), right(kRoomFrames);
  mix.assign(std::size_t(2 * kRoomFrames * kRoomBlocks), 0.0f);
  for (int b = 0; b < kRoomBlocks; ++b) {
    const float yaw = 0.01f * float(b);
    EXPECT_EQ(kyxAudio_SetListenerVectors(context, 0, 0, 0, std::sin(yaw), 0, -std::cos(yaw), 0, 1, 0), 0);
    float* mixLeft = mix.data() + std::size_t(2 * kRoomFrames * b);
    float* mixRight = mixLeft + kRoomFrames;
    for (int v = 0; v < kRoomVoices; ++v) {
      const float radius = 0.4f * float(1 + v % 6), a = 0.03f * float(b) + 0.37f * float(v);
      EXPECT_EQ(kyxAudio_SetAudioSourcePos(context, v, radius * std::sin(a), 0.2f * float(v % 3) - 0.2f,
                                           -radius * std::cos(a)),
                0);
      for (int i = 0; i < kRoomFrames; ++i) input[std::size_t(i)] = std::sin(0.01f * float((v + 1) * (b * kRoomFrames + i)));
      std::uint32_t status = 0;
      EXPECT_EQ(kyxAudio_SpatializeMonoSourceLR(context, v, &status, left.data(), right.data(), input.data()), 0);
      for (int i = 0; i < kRoomFrames; ++i) {
        mixLeft[i] += left[std::size_t(i)];
        mixRight[i] += right[std::size_t(i)];
      }
    }
  }
  kyxAudio_DestroyContext(context);
  kyxa::cpuHasAvx2Fma = had;
  return mix;
}

TEST(PairedEarRender, ACrowdedRoomMixesAsWithOneTransformAnEar) {
  if (!kyxa::cpuHasAvx2Fma) GTEST_SKIP() << "no AVX2 with FMA: the plain path is the only one";
  const std::vector<float> plain = renderRoom(false), paired = renderRoom(true);
  ASSERT_EQ(plain.size(), paired.size());
  ASSERT_FALSE(plain.empty());
  float peak = 0, worst = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    peak = std::max(peak, std::fabs(plain[i]));
    worst = std::max(worst, std::fabs(paired[i] - plain[i]));
  }
  ASSERT_GT(peak, 0.1f);
  std::ostringstream relative;
  relative << worst / peak;
  RecordProperty("worst_difference_over_peak", relative.str());
  EXPECT_LT(worst, 2e-6f * peak) << "worst difference " << worst << " against a peak of " << peak;
}

}  // namespace
