// The main job against an independent reference: a tone on a voice 2 m away, stepped
// between measured directions of the built-in set with reflections and reverb off,
// equals after each step's crossfade the tone convolved by FFTW with that direction's
// stored pair, times 0.4 and delayed by the voice's ear delays.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "QuenbyXRAudio.h"
#include "direct_renderer/hrtf_data_set.h"
#include "flat_api/flat_context.h"

namespace {

constexpr int kBlock = 256;
constexpr int kBlocksPerStep = 8;

// Linear convolution of x with h by FFTW.
std::vector<float> convolve(const std::vector<float>& x, const float* h, int taps) {
  const int n = int(x.size()) + taps;
  int size = 1;
  while (size < n) size *= 2;
  const std::size_t length = std::size_t(size);
  std::vector<float> a(length, 0.0f), b(length, 0.0f), y(length, 0.0f);
  std::copy(x.begin(), x.end(), a.begin());
  std::copy(h, h + taps, b.begin());
  std::vector<std::complex<float>> fa(std::size_t(size / 2 + 1)), fb(fa.size());
  auto forward = [&](std::vector<float>& in, std::vector<std::complex<float>>& out) {
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(size, in.data(), reinterpret_cast<fftwf_complex*>(out.data()), FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
  };
  forward(a, fa);
  forward(b, fb);
  for (std::size_t k = 0; k < fa.size(); ++k) fa[k] *= fb[k] / float(size);
  fftwf_plan back = fftwf_plan_dft_c2r_1d(size, reinterpret_cast<fftwf_complex*>(fa.data()), y.data(), FFTW_ESTIMATE);
  fftwf_execute(back);
  fftwf_destroy_plan(back);
  y.resize(x.size());
  return y;
}

// The stored response (of either ear of any direction: the set is mirrored for the
// other side) that, times 0.4, is the voice's current response of the ear; null: none.
const float* storedResponse(const KyxHQ::HRTFDataSet& set, const float* rendered, int taps) {
  const std::int64_t responses = 2 * KyxHQ::directionTotal(set);
  for (std::int64_t r = 0; r < responses; ++r) {
    const float* stored = set.responses + r * taps;
    float worst = 0;
    for (int t = 0; t < taps; ++t) worst = std::max(worst, std::fabs(0.4f * stored[t] - rendered[t]));
    if (worst < 1e-6f) return stored;
  }
  return nullptr;
}

TEST(FlatReference, MeasuredDirectionsRenderTheirStoredPairs) {
  const kyxAudioFlatConfiguration configuration{20, 1, 48000, kBlock, 0};
  kyxAudioFlatContext* context = nullptr;
  ASSERT_EQ(kyxAudio_CreateContext(&context, &configuration), 0);
  ASSERT_EQ(kyxAudio_Enable(context, 10, 0), 0);  // no distance gains: the stored pairs as they are
  const KyxHQ::HRTFDataSet& set = context->renderer->hrtfManager.current();
  const int taps = KyxHQ::responseTaps(set.sampleRate);
  ASSERT_EQ(taps, 128);
  const float steps[][3] = {{0, 0, -2}, {-2, 0, 0}, {0, 0, 2}, {2, 0, 0}};
  const int total = 4 * kBlocksPerStep * kBlock;
  const std::size_t samples = std::size_t(total);
  std::vector<float> x(samples, 0.0f), outLeft(samples, 0.0f), outRight(samples, 0.0f);
  for (int i = 0; i < total; ++i) x[std::size_t(i)] = 0.5f * std::sin(float(2 * M_PI * 440 * i / 48000.0));
  const KyxHQ::VoiceState& voice = context->voiceRenderers[0]->state;
  for (int s = 0; s < 4; ++s) {
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, steps[s][0], steps[s][1], steps[s][2]), 0);
    for (int b = 0; b < kBlocksPerStep; ++b) {
      const std::size_t at = std::size_t((s * kBlocksPerStep + b) * kBlock);
      uint32_t status = 0;
      ASSERT_EQ(kyxAudio_SpatializeMonoSourceLR(context, 0, &status, outLeft.data() + at, outRight.data() + at,
                                                x.data() + at),
                0);
    }
    auto& state = const_cast<KyxHQ::VoiceState&>(voice);
    if (s == 1) {
      EXPECT_LT(voice.earDelay[0], voice.earDelay[1]);  // on the left the left ear leads
    } else if (s == 3) {
      EXPECT_GT(voice.earDelay[0], voice.earDelay[1]);
    }
    for (int ear = 0; ear < 2; ++ear) {
      const float* stored = storedResponse(set, ear == 0 ? state.leftResponse() : state.rightResponse(), taps);
      ASSERT_NE(stored, nullptr) << "step " << s << " ear " << ear << " is not rendered from a stored direction";
      std::vector<float> pair(std::size_t(taps + 64), 0.0f);
      for (int t = 0; t < taps; ++t) pair[std::size_t(t + voice.earDelay[ear])] = 0.4f * stored[t];
      const std::vector<float> reference = convolve(x, pair.data(), int(pair.size()));
      const std::vector<float>& out = ear == 0 ? outLeft : outRight;
      const int last = (s * kBlocksPerStep + kBlocksPerStep - 1) * kBlock;
      for (int i = last; i < last + kBlock; ++i)
        ASSERT_NEAR(out[std::size_t(i)], reference[std::size_t(i)], 2e-5f) << "step " << s << " ear " << ear << " at " << i;
    }
  }
  kyxAudio_DestroyContext(context);
}

}  // namespace
