#include <cmath>
#include <vector>

#include "propagation/direct_response.h"
#include "rendering/pair_refresh.h"
#include "render_fixture.h"

namespace rendering_test {
namespace {

constexpr float kW = 0.2820948f, kX = 0.48860252f;

// A first-order ambisonic listener hearing one source through a parametric pair
// whose direct path arrives from +x after 10 ms.
struct ParametricRoute : RenderFixture {
  kyxAudioListener_* listener = addAmbisonicListener();
  kyxAudioSource2_* source = addSource();
  kyxa::RenderPair* pair = nullptr;
  kyxa::DirectResponse direct;

  void SetUp() override {
    update();  // the listener's first publish
    ASSERT_TRUE(context.prepareSynthesis(0));
    kyxa::ListenerRenderState& listenerState = state(listener);
    pair = listenerState.pairs.slot(context.createRenderPair(listenerState, kyxa::kModeParametric));
    kyxa::PairSourceEntry entry;
    entry.state = &state(source);
    entry.generation = entry.state->generation;
    entry.gain = {1.0f, 1.0f, 0.0f};
    ASSERT_TRUE(pair->entries.push(entry));
    ++entry.state->pairReferences;
    float* bin = direct.resize(1);
    ASSERT_NE(bin, nullptr);
    for (int b = 0; b < 4; ++b) {
      bin[b] = 1.0f;
      bin[4 + 4 * 0 + b] = kW;
      bin[4 + 4 * 3 + b] = kX;
    }
    direct.minimumDelay = 0.01f;
  }
  bool refresh() {
    return kyxa::refreshDirectPath(*pair, direct, 1.0f, state(listener).harmonics(), context.settings().sampleRate,
                                   context.pairSynthesis().spectra().filters->crossover);
  }
  // W and X of blocks read after an impulse.
  void hear(std::vector<float>& w, std::vector<float>& x, int blocks = 6) {
    std::vector<float> impulse(kFrames, 0.0f), silence(kFrames, 0.0f);
    impulse[0] = 1.0f;
    for (int b = 0; b < blocks; ++b) {
      write(source, b == 0 ? impulse : silence);
      std::vector<float> out(4 * kFrames, 0.0f);
      const kyxa::AudioBlockIO io{nullptr, out.data(), nullptr, listener, 4, kFrames};
      ASSERT_TRUE(context.readListener(&io, 1));
      for (std::uint64_t f = 0; f < kFrames; ++f) {
        w.push_back(out[4 * f]);
        x.push_back(out[4 * f + 3]);
      }
    }
  }
};

TEST_F(ParametricRoute, TheDirectPathIsHeardAtItsDelayFromItsDirection) {
  ASSERT_TRUE(refresh());
  EXPECT_EQ(pair->directPath.activePaths(), 1u);
  std::vector<float> w, x;
  hear(w, x);
  const auto delay = std::uint64_t(0.01f * context.settings().sampleRate);
  double energy[2] = {0.0, 0.0};
  for (std::uint64_t f = 0; f < w.size(); ++f) {
    if (f + 1 < delay) {
      ASSERT_LT(std::fabs(w[f]), 1e-6f) << f;  // nothing before the path
    }
    energy[0] += double(w[f]) * w[f];
    energy[1] += double(x[f]) * x[f];
  }
  EXPECT_NEAR(energy[0], kW * kW, 0.3 * kW * kW);  // the bands sum to the whole signal
  EXPECT_NEAR(energy[1] / energy[0], (kX * kX) / (kW * kW), 0.05 * (kX * kX) / (kW * kW));
}

// While the route fades out (a mode switch) it is mixed through the scratch buffer
// with the falling gain; once silent it adds nothing.
TEST_F(ParametricRoute, AFadingRouteGoesQuietAndThenSilent) {
  ASSERT_TRUE(refresh());
  std::vector<float> w, x;
  hear(w, x);
  double steady = 0.0;
  for (const float v : w) steady += double(v) * v;
  pair->parametricGain = {1.0f, 0.0f, 0.005f};
  std::vector<float> fading, unused;
  hear(fading, unused);
  double faded = 0.0;
  for (const float v : fading) faded += double(v) * v;
  EXPECT_LT(faded, 0.5 * steady);
  EXPECT_GT(faded, 0.0);
  EXPECT_EQ(pair->parametricGain.current, 0.0f);
  std::vector<float> silent;
  hear(silent, unused);
  for (const float v : silent) ASSERT_EQ(v, 0.0f);
}

// A switch to convolution cross-fades the routes over the mode-switch times under a
// steady tone: the parametric route, alone in X, falls linearly while the
// convolution route (a unit tap into W) takes over; the pair's previous mode follows
// only once every ramp has ended.
TEST_F(ParametricRoute, AModeSwitchCrossFadesTheRoutes) {
  ASSERT_TRUE(refresh());
  kyxa::Convolution& convolution = context.convolution();
  const auto instance = std::uint64_t(state(listener).convolutionInstance);
  const std::uint64_t filter = convolution.addFilter(instance, {1, 4, 4, 4});
  kyxa::SampleBuffer tap;
  ASSERT_TRUE(tap.resize(4, 64));
  tap.zero();
  tap.channel(0)[0] = 1.0f;
  kyxa::Convolution::FilterUpdate load;
  load.sourceLength = tap.frames();
  ASSERT_TRUE(convolution.reserveFilter(instance, filter, load));
  ASSERT_TRUE(convolution.updateFilter(instance, filter, tap, {}));
  pair->mainFilter = std::int64_t(filter);
  pair->lastUpdate = pair->entries[0].lastUpdate = state(listener).updateCounter;  // listed by the latest update

  const float rate = context.settings().sampleRate;
  std::uint64_t written = 0;
  auto levels = [&](double& w, double& x) {  // one block's RMS of W and X under a 1 kHz tone
    std::vector<float> tone(kFrames);
    for (float& v : tone) v = float(std::sin(2.0 * M_PI * 1000.0 * double(written++) / rate));
    write(source, tone);
    std::vector<float> out(4 * kFrames, 0.0f);
    const kyxa::AudioBlockIO io{nullptr, out.data(), nullptr, listener, 4, kFrames};
    ASSERT_TRUE(context.readListener(&io, 1));
    w = x = 0.0;
    for (std::uint64_t f = 0; f < kFrames; ++f) {
      w += double(out[4 * f]) * out[4 * f] / double(kFrames);
      x += double(out[4 * f + 3]) * out[4 * f + 3] / double(kFrames);
    }
    w = std::sqrt(w);
    x = std::sqrt(x);
  };
  double w0 = 0.0, x0 = 0.0;
  for (int b = 0; b < 64; ++b) levels(w0, x0);  // past the path's own fade-in
  ASSERT_NEAR(x0 / w0, kX / kW, 0.05 * kX / kW);

  const kyxa::RenderFadeTimes& fades = context.fadeTimes();
  ASSERT_TRUE(kyxa::switchRenderMode(*pair, kyxa::kModeConvolution, fades));
  const double block = double(kFrames) / rate, longest = std::max(fades.modeSwitchIn, fades.modeSwitchOut);
  const int blocks = int(std::ceil(longest / block)) + 4;
  double w = 0.0, x = 0.0;
  for (int b = 0; b < blocks; ++b) {
    levels(w, x);
    const double out = std::max(0.0, 1.0 - (b + 0.5) * block / fades.modeSwitchOut);
    EXPECT_NEAR(x, out * x0, 0.03 * x0) << b;
    kyxa::switchRenderMode(*pair, pair->mode, fades);  // as each update does
    if ((b + 1) * block < longest) {
      ASSERT_EQ(pair->previousMode, kyxa::kModeParametric) << b;
    }
  }
  EXPECT_EQ(pair->previousMode, kyxa::kModeConvolution);
  EXPECT_NEAR(w, std::sqrt(0.5), 0.02);  // the tap alone
}

}  // namespace
}  // namespace rendering_test
