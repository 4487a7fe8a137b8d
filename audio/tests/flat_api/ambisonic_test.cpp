/*
 * Exercises the flat C interface for ambisonic streams, the mono encoder and the spectrum
 * analyzer. Functions are looked up with FLAT and called through the result; they return 0 on
 * success and a code such as 2001 for a bad argument. Audio tests look for finite, non-zero output
 * or a peak in the right bin, not for exact samples. Argument tests also compare the logged
 * message in places.
 */
#include <cmath>

#include "flat_fixture.h"

namespace {

using AmbisonicApi = FlatApi;

TEST_F(AmbisonicApi, StreamsOfEveryOrderRenderInBothFormatsAndModes) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto create = FLAT(kyxAudio_CreateAmbisonicStream);
  auto destroy = FLAT(kyxAudio_DestroyAmbisonicStream);
  auto interleaved = FLAT(kyxAudio_ProcessAmbisonicStreamInterleaved);
  auto planar = FLAT(kyxAudio_ProcessNoninterleavedAmbisonicStreamLR);
  auto mode = FLAT(kyxAudio_SetAmbisonicRenderMode);
  for (int format = 0; format < 2; ++format)
    for (int order = 1; order <= 8; ++order)
      for (int renderMode : {-1, -2}) {
        kyxAudioAmbisonicStream* stream = nullptr;
        ASSERT_EQ(create(context, 48000, 256, format, order, &stream), 0);
        ASSERT_EQ(mode(stream, renderMode), 0);
        // Order N has (N + 1)^2 channels, from 4 at order 1 to 81 at order 8.
        const int channels = (order + 1) * (order + 1);
        std::vector<float> input(std::size_t(channels) * 256), stereo(512), left(256), right(256);
        for (int f = 0; f < 256; ++f)
          for (int c = 0; c < channels; ++c)
            input[std::size_t(f * channels + c)] = std::sin(0.05f * float(f)) / float(c + 1);
        double energy = 0;
        // Energy is summed over three blocks, so the first block alone need not be audible.
        for (int block = 0; block < 3; ++block) {
          ASSERT_EQ(interleaved(context, stream, input.data(), stereo.data(), 256), 0);
          for (float s : stereo) {
            ASSERT_TRUE(std::isfinite(s));
            energy += double(s) * s;
          }
        }
        EXPECT_GT(energy, 0.0) << format << " " << order << " " << renderMode;
        std::vector<float> planarInput(std::size_t(channels) * 256);
        // Sample f of channel c moves from f * channels + c to c * 256 + f, so the planar call
        // gets the same signal.
        for (int f = 0; f < 256; ++f)
          for (int c = 0; c < channels; ++c) planarInput[std::size_t(c * 256 + f)] = input[std::size_t(f * channels + c)];
        ASSERT_EQ(planar(context, stream, planarInput.data(), left.data(), right.data(), 256), 0);
        double planarEnergy = 0;
        for (float s : left) planarEnergy += double(s) * s;
        EXPECT_GT(planarEnergy, 0.0);
        ASSERT_EQ(destroy(stream), 0);
      }
}

TEST_F(AmbisonicApi, StreamArgumentsOrientationAndModes) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto create = FLAT(kyxAudio_CreateAmbisonicStream);
  kyxAudioAmbisonicStream* stream = nullptr;
  // Order 9 is one above the highest order accepted.
  EXPECT_EQ(logging([&] { return create(context, 48000, 256, 0, 9, &stream); }), 2001);
  EXPECT_EQ(logged(), "kyxAudio_CreateAmbisonicStream: Invalid parameter\n");
  EXPECT_EQ(create(context, 48000, 256, 2, 1, &stream), 2001);
  ASSERT_EQ(create(context, 48000, 256, 1, 1, &stream), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetAmbisonicRenderMode)(stream, 5), 0);
  int32_t mode = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetAmbisonicRenderMode)(stream, &mode), 0);
  // Setting mode 5 succeeds, yet the stream reports -2: an unknown mode is replaced, not refused.
  EXPECT_EQ(mode, -2);
  ASSERT_EQ(FLAT(kyxAudio_SetAmbisonicOrientation)(stream, 0, 0, -1, 0, 1, 0), 0);
  float v[6];
  ASSERT_EQ(FLAT(kyxAudio_GetAmbisonicOrientation)(stream, v, v + 1, v + 2, v + 3, v + 4, v + 5), 0);
  const float expected[6] = {0, 0, -1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], expected[i]) << i;
  EXPECT_EQ(FLAT(kyxAudio_ResetAmbisonicStream)(stream), 0);
  EXPECT_EQ(FLAT(kyxAudio_DestroyAmbisonicStream)(stream), 0);
  EXPECT_EQ(FLAT(kyxAudio_DestroyAmbisonicStream)(nullptr), 2001);

  kyxAudioFlatContext* idle = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateContext)(&idle, nullptr), 0);
  contexts.push_back(idle);
  // A context straight from kyxAudio_CreateContext cannot take a stream yet. The code is 2005,
  // distinct from the 2001 of a bad argument.
  EXPECT_EQ(create(idle, 48000, 256, 1, 1, &stream), 2005);
  EXPECT_EQ(FLAT(kyxAudio_SetAmbisonicReflectionOrder)(context, 2), 2001);
  EXPECT_EQ(FLAT(kyxAudio_SetAmbisonicReflectionOrder)(context, 0), 0);
}

TEST_F(AmbisonicApi, MonoEncoderOfAZeroDirectionFillsOnlyTheFirstChannel) {
  auto encode = FLAT(kyxAudio_MonoToAmbisonic);
  const float input[4] = {1, -2, 0.5f, 3};
  float output[16];
  for (int format = 0; format < 2; ++format) {
    ASSERT_EQ(encode(input, 0, 0, 0, format, 1, output, 4), 0);
    // input[0] is 1, so this sample is the first channel's gain itself, and the test needs no
    // knowledge of how each format scales it.
    const float first = output[0];
    EXPECT_NE(first, 0.0f);
    for (int f = 0; f < 4; ++f) {
      EXPECT_FLOAT_EQ(output[4 * f], first * input[f]);
      for (int c = 1; c < 4; ++c) EXPECT_EQ(output[4 * f + c], 0.0f);
    }
  }
  // Each call spoils one argument: the format, the order, then the frame count.
  EXPECT_EQ(encode(input, 0, 0, -1, 2, 1, output, 4), 2001);
  EXPECT_EQ(encode(input, 0, 0, -1, 0, 9, output, 4), 2001);
  EXPECT_EQ(encode(input, 0, 0, -1, 0, 1, output, 0), 2001);
}

TEST_F(AmbisonicApi, SpectrumAnalyzerRefusesSizesTheTransformCannotRun) {
  auto create = FLAT(kyxAudio_CreateSpectrumAnalyzer);
  kyxAudioSpectrumAnalyzer* analyzer = nullptr;
  struct Case {
    int channels, size, overlap, code;
  };
  // An overlap equal to the size would leave no step between frames, so it is refused; so are size
  // 100, zero channels and a negative overlap. The last case is valid and is the one that gets
  // destroyed.
  const Case cases[] = {{1, 64, 64, 2001}, {1, 100, 0, 2001}, {0, 64, 0, 2001}, {1, 64, -1, 2001}, {2, 64, 32, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(logging([&] { return create(c.channels, c.size, c.overlap, &analyzer); }), c.code) << c.size;
    if (c.code == 0)
      FLAT(kyxAudio_DestroySpectrumAnalyzer)(analyzer);
    else
      EXPECT_EQ(logged(), "kyxAudio_CreateSpectrumAnalyzer: Invalid parameter\n");
  }
}

TEST_F(AmbisonicApi, SpectrumAnalyzerFindsATonePerChannel) {
  kyxAudioSpectrumAnalyzer* analyzer = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateSpectrumAnalyzer)(2, 64, 0, &analyzer), 0);
  std::vector<float> input(2 * 64);
  for (int f = 0; f < 64; ++f) {
    // Eight whole cycles in 64 samples put the tone exactly on bin 8. The second channel stays
    // silent to show up any leakage between channels.
    input[std::size_t(2 * f)] = std::cos(float(2 * M_PI * 8 * f / 64));
    input[std::size_t(2 * f + 1)] = 0;
  }
  auto push = FLAT(kyxAudio_SpectrumAnalyzerProcessBufferInterleaved);
  auto read = FLAT(kyxAudio_SpectrumAnalyzerGetSpectrumInterleaved);
  // Each channel has 32 magnitudes, interleaved, so bin j of channel c is at 2 * j + c.
  std::vector<float> magnitudes(2 * 32);
  ASSERT_EQ(push(analyzer, input.data(), 32, 2), 0);
  ASSERT_EQ(read(analyzer, magnitudes.data()), 0);
  EXPECT_EQ(magnitudes[2 * 8], 0.0f);  // half a frame: nothing analysed yet
  // The tone repeats every 8 samples, so restarting the input after 32 samples joins without a
  // jump and the peak stays on bin 8.
  ASSERT_EQ(push(analyzer, input.data(), 64, 2), 0);
  ASSERT_EQ(read(analyzer, magnitudes.data()), 0);
  int peak = 0;
  for (int j = 0; j < 32; ++j)
    if (magnitudes[std::size_t(2 * j)] > magnitudes[std::size_t(2 * peak)]) peak = j;
  EXPECT_EQ(peak, 8);
  EXPECT_EQ(magnitudes[2 * 8 + 1], 0.0f);
  float coefficients[4];
  // Order 1 gives four coefficients, hence the array size.
  ASSERT_EQ(FLAT(kyxAudio_SpectrumAnalyzerCalculateAmbisonicCoefficients)(analyzer, 0, 0, -1, 1, coefficients), 0);
  EXPECT_FLOAT_EQ(coefficients[0], 1.0f);
  // One weight per input channel.
  const float weights[2] = {1, 1};
  std::vector<float> directional(32);
  ASSERT_EQ(push(analyzer, input.data(), 64, 2), 0);  // the readers share the frames: feed the second one
  ASSERT_EQ(FLAT(kyxAudio_SpectrumAnalyzerGetSpectrumAmbisonic)(analyzer, weights, directional.data()), 0);
  EXPECT_GT(directional[8], directional[3]);
  EXPECT_EQ(FLAT(kyxAudio_ResetSpectrumAnalyzer)(analyzer), 0);
  EXPECT_EQ(FLAT(kyxAudio_DestroySpectrumAnalyzer)(analyzer), 0);
}

}  // namespace
