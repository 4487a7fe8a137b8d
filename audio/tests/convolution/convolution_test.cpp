/*
 * Exercises the partitioned convolution engine through its public calls and its instance records:
 * the segment plan, id reuse, delay, response updates, several streams in one call and growth of a
 * running filter. Single-filter tests go through a helper that reserves one filter, loads
 * responses and feeds input in chunks; the engine keeps its state between runs, so consecutive
 * runs form one continuous signal. At 48 kHz output sample i answers input sample i - 384, and the
 * expected values are built on that shift. Long responses are compared in short windows with a
 * direct convolution, because checking every sample that way would be far too slow.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "dsp/convolution/convolution.h"
#include "dsp/convolution/convolution_records.h"
#include "../support/test_signals.h"

namespace {

using kyxa::Convolution;
using kyxa::SampleBuffer;

// Samples are laid out channel after channel, not interleaved. Their count must be a multiple of a
// non-zero channel count: the division rounds down while the copy takes every sample.
SampleBuffer buffer(std::uint64_t channels, const std::vector<float>& samples) {
  SampleBuffer b;
  b.resize(channels, samples.size() / channels);
  std::copy(samples.begin(), samples.end(), b.data());
  return b;
}

// One engine with one instance and a one-in, one-out filter, reserved up front for the given
// response length. Tests that need other channel layouts build their own engine.
struct Mono {
  Convolution engine;
  std::uint64_t id = 0;
  std::uint64_t filter = 0;

  explicit Mono(float rate, std::uint64_t length) {
    id = engine.createInstance({rate, 0.01f, 0.025f});
    filter = engine.addFilter(id, {1, 1, 1, 1});
    Convolution::FilterUpdate reserve;
    reserve.sourceLength = length;
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and gtest
    // does not allow that in a constructor.
    EXPECT_TRUE(engine.reserveFilter(id, filter, reserve));
  }
  // Replaces the response. The crossfade is in seconds, and 0 asks for no fade. A failed assertion
  // only leaves this function, so the calling test carries on.
  void load(const std::vector<float>& response, float gain = 1.0f, float crossfade = 0.0f) {
    Convolution::FilterUpdate update;
    update.gain = gain;
    update.crossfadeTime = crossfade;
    ASSERT_TRUE(engine.updateFilter(id, filter, buffer(1, response), update));
  }
  // Runs the input through in chunks of the given size.
  std::vector<float> run(const std::vector<float>& input, std::size_t chunk) {
    std::vector<float> out;
    SampleBuffer in, result;
    for (std::size_t pos = 0; pos < input.size(); pos += chunk) {
      // The last chunk may be shorter: 3000 samples in chunks of 37 end with a chunk of 3.
      std::size_t n = std::min(chunk, input.size() - pos);
      in.resize(1, n);
      std::copy(input.begin() + pos, input.begin() + pos + n, in.data());
      Convolution::Stream stream{filter, &in, &result, nullptr};
      EXPECT_TRUE(engine.process(id, &stream, 1, n));
      // Only the n samples of this chunk are taken from the result, so the output has exactly as
      // many samples as the input.
      out.insert(out.end(), result.data(), result.data() + n);
    }
    return out;
  }
};

TEST(ConvolutionPlan, SegmentsRingAndLatencyAt48k) {
  Mono mono(48000.0f, 48000);
  const auto* instance = mono.engine.instance(mono.id);
  ASSERT_EQ(instance->segments.size(), 4u);
  // Each start is the sum of the lengths before it: 2 * 128 = 256, plus 2 * 256 = 768, plus 2 *
  // 512 = 1792.
  std::uint64_t blocks[] = {128, 256, 512, 1024}, parts[] = {2, 2, 2, 16}, starts[] = {0, 256, 768, 1792};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(instance->segments[i].blockLength, blocks[i]);
    EXPECT_EQ(instance->segments[i].partitions, parts[i]);
    EXPECT_EQ(instance->segments[i].start, starts[i]);
  }
  const auto& filter = *instance->filters[mono.filter];
  // A node of the last group covers 16 * 1024 = 16384 samples. The 48000 - 1792 = 46208 samples
  // left for it need three nodes, which rounds the reservation up to 1792 + 3 * 16384 = 50944.
  EXPECT_EQ(filter.groups.back()->nodes.size(), 3u);
  EXPECT_EQ(filter.reservedLength, 50944u);
  EXPECT_EQ(filter.ringLength, 3072u);
  EXPECT_FLOAT_EQ(mono.engine.getLatency(mono.id), 256.0f / 48000.0f);
  EXPECT_FLOAT_EQ(mono.engine.getMaxBlockDuration(mono.id), 1024.0f / 48000.0f);
}

TEST(ConvolutionPlan, LatencyAt16kAndInvalidIds) {
  Convolution engine;
  auto id = engine.createInstance({16000.0f, 0.01f, 0.025f});
  // At 16 kHz 0.008 s is 128 samples and 0.016 s is 256, so the block sizes follow the rate
  // instead of staying at their 48 kHz values.
  EXPECT_FLOAT_EQ(engine.getLatency(id), 0.008f);
  EXPECT_FLOAT_EQ(engine.getMaxBlockDuration(id), 0.016f);
  // Unknown ids are answered with 0, kNone or false, and so is a call that brings no streams.
  EXPECT_EQ(engine.getLatency(99), 0.0f);
  EXPECT_EQ(engine.addFilter(99, {}), Convolution::kNone);
  EXPECT_FALSE(engine.removeFilter(id, 5));
  EXPECT_FALSE(engine.process(id, nullptr, 0, 16));
}

TEST(ConvolutionSlots, IdsAreReusedLastFreedFirst) {
  Convolution engine;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(engine.createInstance({}), std::uint64_t(i));
  EXPECT_TRUE(engine.destroyInstance(3));
  EXPECT_EQ(engine.createInstance({}), 3u);
  EXPECT_TRUE(engine.destroyInstance(1));
  // 2 is freed after 1, so it is handed out first. A queue would give 1 and then 2.
  EXPECT_TRUE(engine.destroyInstance(2));
  EXPECT_EQ(engine.createInstance({}), 2u);
  EXPECT_EQ(engine.createInstance({}), 1u);
  EXPECT_FALSE(engine.destroyInstance(7));
}

class ImpulseChunks : public ::testing::TestWithParam<std::size_t> {};

// The path delays by 3 B0 while getLatency reports 2 B0: the renderer adds the
// largest block duration on top of the reported figure.
TEST_P(ImpulseChunks, InputComesOutThreeFirstBlocksLater) {
  Mono mono(48000.0f, 4000);
  // A single 1 as response passes the input through unchanged, so only the delay shows in the
  // output.
  mono.load({1.0f});
  std::vector<float> input = noise(3000, 1);
  auto out = mono.run(input, GetParam());
  for (std::size_t i = 0; i < out.size(); ++i) {
    // 384 is three blocks of 128; the samples before it must be silence.
    float expected = i >= 384 ? input[i - 384] : 0.0f;
    ASSERT_NEAR(out[i], expected, 1e-5) << "sample " << i;
  }
  EXPECT_FLOAT_EQ(mono.engine.getLatency(mono.id) * 48000.0f, 256.0f);
}

// The sizes cover single samples, a length that does not divide 128, one and two whole blocks, and
// a chunk longer than several blocks.
INSTANTIATE_TEST_SUITE_P(ChunkSizes, ImpulseChunks, ::testing::Values(1, 37, 128, 256, 1000));

// Direct convolution of a window of output samples, in double precision.
void expectWindowMatches(const std::vector<float>& out, const std::vector<float>& input,
                         const std::vector<float>& response, std::size_t delay, std::size_t from, std::size_t count) {
  // The delay must not exceed the window's start, or the unsigned subtraction wraps. A window at
  // 384 with delay 384 begins at input sample 0, where just the first response sample contributes.
  double worst = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    double sum = 0;
    std::size_t n = i - delay;
    for (std::size_t t = 0; t < response.size() && t <= n; ++t) sum += double(response[t]) * input[n - t];
    worst = std::max(worst, std::fabs(sum - out[i]));
  }
  EXPECT_LT(worst, 2e-3) << "window at " << from;
}

class LongResponses : public ::testing::TestWithParam<float> {};

TEST_P(LongResponses, MatchDirectConvolution) {
  const float seconds = GetParam();
  const float rate = 48000.0f;
  const std::size_t length = std::size_t(seconds * rate);
  std::vector<float> response = noise(length, 2);
  // The decay ends near e^-3, about 5 % of the start, so the tail stays loud enough for a missing
  // late partition to show.
  for (std::size_t t = 0; t < length; ++t) response[t] *= std::exp(-3.0f * float(t) / float(length)) * 0.05f;
  Mono mono(rate, length);
  mono.load(response);
  std::vector<float> input = noise(length + 4096, 3);
  auto out = mono.run(input, 256);
  // The windows move from the first audible sample, where only the start of the response sounds,
  // to length + 2000, where all of it does. The input is 4096 samples longer than the response to
  // leave room for the last one.
  for (std::size_t from : {std::size_t(384), std::size_t(2000), length / 2, length + 2000}) {
    expectWindowMatches(out, input, response, 384, from, 64);
  }
}

INSTANTIATE_TEST_SUITE_P(OneAndFourSeconds, LongResponses, ::testing::Values(1.0f, 4.0f));

// The largest jump between neighbouring samples after the given index; fewer than two samples give
// 0.
float largestStep(const std::vector<float>& v, std::size_t from) {
  float worst = 0;
  for (std::size_t i = from + 1; i < v.size(); ++i) worst = std::max(worst, std::fabs(v[i] - v[i - 1]));
  return worst;
}

TEST(ConvolutionUpdates, FirstUpdateIsFullLevelAndLaterOnesCrossfade) {
  Mono mono(48000.0f, 4096);
  mono.load({1.0f});
  std::vector<float> ones(2048, 1.0f);
  auto settled = mono.run(ones, 128);
  EXPECT_NEAR(settled.back(), 1.0f, 1e-5);
  EXPECT_NEAR(settled[384], 1.0f, 1e-5);  // heard at full level at once

  // 0.02 s at 48 kHz is 960 samples, so a linear fade from 1 to -1 moves about 0.0021 per sample,
  // between the two bounds below.
  mono.load({-1.0f}, 1.0f, 0.02f);
  auto faded = mono.run(std::vector<float>(4096, 1.0f), 128);
  EXPECT_NEAR(faded.back(), -1.0f, 1e-5);
  // A swing of 2 over 960 samples: no sample step comes near a click.
  EXPECT_LT(largestStep(faded, 0), 0.005f);
  // The lower bound matters too: a hard switch falling exactly between the two runs would leave
  // this output constant at -1 and pass the upper bound.
  EXPECT_GT(largestStep(faded, 0), 0.001f);
}

TEST(ConvolutionUpdates, NewestUpdateReplacesAPendingOne) {
  Mono mono(48000.0f, 4096);
  mono.load({0.5f});
  mono.load({2.0f});  // the first is not taken over yet: replaced
  auto out = mono.run(std::vector<float>(1024, 1.0f), 128);
  // 0.5 here would mean the first response was played, and 2.5 that the two were summed.
  EXPECT_NEAR(out[384], 2.0f, 1e-5);
  EXPECT_NEAR(out.back(), 2.0f, 1e-5);
}

// A short response followed by a long one before the audio side runs: every partition group,
// the long ones included, plays the long response.
TEST(ConvolutionUpdates, LongResponseLoadedOverAPendingShortOneIsHeard) {
  const std::size_t length = 102400;
  // 1024 samples end before the last segment starts at 1792, so the short response leaves the long
  // groups empty. The windows from length / 2 on fail if those groups stay that way.
  std::vector<float> shortResponse = noise(1024, 4);
  std::vector<float> longResponse = noise(length, 5);
  for (std::size_t t = 0; t < length; ++t) longResponse[t] *= 0.05f;
  Mono mono(48000.0f, length);
  mono.load(shortResponse);
  mono.load(longResponse);
  std::vector<float> input = noise(length + 4096, 6);
  auto out = mono.run(input, 256);
  for (std::size_t from : {std::size_t(384), std::size_t(3000), length / 2, length + 1000}) {
    expectWindowMatches(out, input, longResponse, 384, from, 64);
  }
}

// Loads from another thread while the audio runs, once every group plays the response:
// identical responses, so any torn hand-over shows as a change of the delayed input.
TEST(ConvolutionUpdates, LoadsRacingTheAudioSideHandOverWholeResponses) {
  Mono mono(48000.0f, 4096);
  std::vector<float> response(3000, 0.0f);
  // One tap lies in the first segment and the other, at 2500, in the last one, which starts at
  // 1792. A response handed over only in part would lose or misplace one of them.
  response[0] = 1.0f;
  response[2500] = 0.5f;
  mono.load(response);
  std::vector<float> input = noise(56192, 7);
  // These 8192 samples run before the loader starts, so that the response is already playing
  // everywhere when the race begins.
  auto out = mono.run(std::vector<float>(input.begin(), input.begin() + 8192), 128);
  std::atomic<bool> stop{false};
  // One thread loads while this one processes; the short crossfade of 48 samples keeps hand-overs
  // frequent.
  std::thread loader([&] {
    while (!stop.load()) mono.load(response, 1.0f, 0.001f);
  });
  const auto racing = mono.run(std::vector<float>(input.begin() + 8192, input.end()), 128);
  stop = true;
  // The join must come before the assertions below: a failing ASSERT returns from the test, and
  // destroying a thread that is still joinable terminates the program.
  loader.join();
  out.insert(out.end(), racing.begin(), racing.end());
  // Starting at 3000 keeps the index of the later tap from going below zero: 3000 - 384 - 2500 =
  // 116.
  for (std::size_t i = 3000; i < out.size(); ++i) {
    ASSERT_NEAR(out[i], input[i - 384] + 0.5f * input[i - 384 - 2500], 1e-4) << "sample " << i;
  }
}

TEST(ConvolutionUpdates, EmptyUpdateFadesTheResponseOut) {
  Mono mono(48000.0f, 4096);
  mono.load({1.0f});
  mono.run(std::vector<float>(1024, 1.0f), 128);
  Convolution::FilterUpdate update;
  update.sourceOffset = 5;  // beyond the source: nothing to load
  // An update with nothing to load is still accepted, and it replaces the response with silence
  // instead of leaving the old one in place.
  ASSERT_TRUE(mono.engine.updateFilter(mono.id, mono.filter, buffer(1, {1.0f}), update));
  auto out = mono.run(std::vector<float>(2048, 1.0f), 128);
  EXPECT_NEAR(out.back(), 0.0f, 1e-6);
}

// A reserved update never grows the filter: past the reservation it is refused and the
// filter keeps playing its last response.
TEST(ConvolutionUpdates, ReservedUpdatePastTheReservationKeepsTheResponse) {
  Mono mono(48000.0f, 100);
  mono.load({1.0f});
  // Read back from the engine because the reservation can be larger than the 100 samples asked
  // for. The one non-zero sample of the next response sits just past it.
  const std::uint64_t reserved = mono.engine.instance(mono.id)->filters[mono.filter]->reservedLength;
  std::vector<float> far(reserved + 1, 0.0f);
  far.back() = 1.0f;
  EXPECT_FALSE(mono.engine.updateReservedFilter(mono.id, mono.filter, buffer(1, far), {}));
  EXPECT_EQ(mono.engine.instance(mono.id)->filters[mono.filter]->reservedLength, reserved);
  EXPECT_NEAR(mono.run(std::vector<float>(1024, 1.0f), 128).back(), 1.0f, 1e-5);
  // A response that fits is still accepted after the refusal, so the refused update has not
  // blocked the filter.
  EXPECT_TRUE(mono.engine.updateReservedFilter(mono.id, mono.filter, buffer(1, {0.5f}), {}));
  EXPECT_NEAR(mono.run(std::vector<float>(1024, 1.0f), 128).back(), 0.5f, 1e-5);
}

TEST(ConvolutionStreams, OutputsPerInputSelectTheInputChannel) {
  Convolution engine;
  auto id = engine.createInstance({48000.0f, 0.01f, 0.025f});
  // The values are inputs, outputs per input, outputs and rows. Outputs 0 and 1 read input 0,
  // outputs 2 and 3 read input 1, and all four share the single row.
  auto filter = engine.addFilter(id, {2, 2, 4, 1});
  Convolution::FilterUpdate update;
  update.sourceLength = 1;
  ASSERT_TRUE(engine.reserveFilter(id, filter, update));
  ASSERT_TRUE(engine.updateFilter(id, filter, buffer(1, {1.0f}), {}));
  std::vector<float> samples(2 * 512);
  for (int f = 0; f < 512; ++f) {
    samples[f] = 1.0f;         // input 0
    samples[512 + f] = -2.0f;  // input 1
  }
  SampleBuffer in = buffer(2, samples), out;
  Convolution::Stream stream{filter, &in, &out, nullptr};
  ASSERT_TRUE(engine.process(id, &stream, 1, 512));
  ASSERT_EQ(out.channels(), 4u);
  float expected[] = {1, 1, -2, -2};
  // Sample 500 lies past the 384-sample delay, so the constant inputs are already heard.
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(out.channel(j)[500], expected[j], 1e-5) << j;
}

// Outputs that share an input are summed together: each output still convolves its
// own input channel with its own row over every node of a long response, also where
// more outputs share an input than one pass takes and where rows and inputs clamp.
TEST(ConvolutionStreams, OutputsSharingAnInputEachConvolveTheirOwnRow) {
  // In the second case output 4 would select input 4 / 2 = 2 and row 4; both clamp to the last
  // ones, input 1 and row 3.
  const Convolution::FilterDescription cases[] = {{1, 2, 2, 2}, {2, 2, 5, 4}, {1, 6, 6, 6}};
  const std::size_t length = 48000;  // three nodes in the last group
  for (const auto& d : cases) {
    Convolution engine;
    const auto id = engine.createInstance({48000.0f, 0.01f, 0.025f});
    const auto filter = engine.addFilter(id, d);
    std::vector<std::vector<float>> rows;
    std::vector<float> interleaved;
    for (std::uint64_t r = 0; r < d.rows; ++r) {
      rows.push_back(noise(length, unsigned(20 + r)));
      for (std::size_t t = 0; t < length; ++t) rows[r][t] *= std::exp(-4.0f * float(t) / float(length)) * 0.05f;
      // Rows are appended whole, one after another, which is the layout buffer() takes.
      interleaved.insert(interleaved.end(), rows[r].begin(), rows[r].end());
    }
    Convolution::FilterUpdate update;
    update.sourceLength = length;
    ASSERT_TRUE(engine.reserveFilter(id, filter, update));
    ASSERT_TRUE(engine.updateFilter(id, filter, buffer(d.rows, interleaved), {}));
    // 48000 / 256 rounds down to 187, so there are 195 * 256 = 49920 frames, enough for the last
    // window, which ends at 49032.
    const std::size_t frames = (length / 256 + 8) * 256;  // whole blocks past the last window
    std::vector<std::vector<float>> inputs, outputs(d.outputs);
    for (std::uint64_t i = 0; i < d.inputs; ++i) inputs.push_back(noise(frames, unsigned(40 + i)));
    SampleBuffer in, out;
    for (std::size_t pos = 0; pos < frames; pos += 256) {
      in.resize(d.inputs, 256);
      for (std::uint64_t i = 0; i < d.inputs; ++i) std::copy_n(inputs[i].begin() + pos, 256, in.channel(i));
      Convolution::Stream stream{filter, &in, &out, nullptr};
      ASSERT_TRUE(engine.process(id, &stream, 1, 256));
      for (std::uint64_t j = 0; j < d.outputs; ++j)
        outputs[j].insert(outputs[j].end(), out.channel(j), out.channel(j) + 256);
    }
    for (std::uint64_t j = 0; j < d.outputs; ++j) {
      SCOPED_TRACE(testing::Message() << "outputs " << d.outputs << ", output " << j);
      // The same clamping as in the engine, worked out here independently to choose the expected
      // input and row.
      const auto& input = inputs[std::min(j / d.outputsPerInput, d.inputs - 1)];
      const auto& row = rows[std::min(j, d.rows - 1)];
      for (std::size_t from : {std::size_t(2000), length / 2, length + 1000})
        expectWindowMatches(outputs[j], input, row, 384, from, 32);
    }
  }
}

// How the products of a block are grouped into passes leaves no trace: three outputs
// sharing an input over five nodes (passes of three terms and a short last one) give
// bit for bit what three one-output filters of the same rows give, and match direct
// convolution.
TEST(ConvolutionStreams, OutputsSharingAnInputMatchOneOutputFiltersBitForBit) {
  constexpr std::uint64_t kOutputs = 3;
  // Taking 300 samples off the full length leaves the fifth node only partly filled while still
  // needing it.
  const std::size_t length = 1792 + 5 * 16384 - 300;  // five nodes in the last group
  Convolution engine;
  const auto id = engine.createInstance({48000.0f, 0.01f, 0.025f});
  const auto shared = engine.addFilter(id, {1, kOutputs, kOutputs, kOutputs});
  std::vector<std::vector<float>> rows;
  std::vector<float> interleaved;
  Convolution::FilterUpdate update;
  update.sourceLength = length;
  std::uint64_t single[kOutputs];
  for (std::uint64_t r = 0; r < kOutputs; ++r) {
    rows.push_back(noise(length, unsigned(60 + r)));
    for (std::size_t t = 0; t < length; ++t) rows[r][t] *= std::exp(-4.0f * float(t) / float(length)) * 0.05f;
    interleaved.insert(interleaved.end(), rows[r].begin(), rows[r].end());
    single[r] = engine.addFilter(id, {1, 1, 1, 1});
    ASSERT_TRUE(engine.reserveFilter(id, single[r], update));
    ASSERT_TRUE(engine.updateFilter(id, single[r], buffer(1, rows[r]), {}));
  }
  ASSERT_TRUE(engine.reserveFilter(id, shared, update));
  ASSERT_TRUE(engine.updateFilter(id, shared, buffer(kOutputs, interleaved), {}));
  const std::size_t frames = (length / 256 + 2) * 256;
  const std::vector<float> input = noise(frames, 70);
  std::vector<std::vector<float>> together(kOutputs), apart(kOutputs);
  SampleBuffer in, out, outs[kOutputs];
  for (std::size_t pos = 0; pos < frames; pos += 256) {
    in.resize(1, 256);
    std::copy_n(input.begin() + std::ptrdiff_t(pos), 256, in.channel(0));
    // All four filters run in the same call on the same input, so they see identical chunks and
    // any difference must come from the grouping.
    Convolution::Stream streams[] = {{shared, &in, &out, nullptr},
                                     {single[0], &in, &outs[0], nullptr},
                                     {single[1], &in, &outs[1], nullptr},
                                     {single[2], &in, &outs[2], nullptr}};
    ASSERT_TRUE(engine.process(id, streams, 4, 256));
    for (std::uint64_t j = 0; j < kOutputs; ++j) {
      together[j].insert(together[j].end(), out.channel(j), out.channel(j) + 256);
      apart[j].insert(apart[j].end(), outs[j].channel(0), outs[j].channel(0) + 256);
    }
  }
  for (std::uint64_t j = 0; j < kOutputs; ++j) {
    SCOPED_TRACE(testing::Message() << "output " << j);
    // Compares the bytes, so even a last-bit rounding difference or a zero of the other sign
    // fails.
    EXPECT_EQ(std::memcmp(together[j].data(), apart[j].data(), frames * sizeof(float)), 0);
    for (std::size_t from : {std::size_t(2000), length - 2000}) expectWindowMatches(together[j], input, rows[j], 384, from, 32);
  }
}

// A stream that reads the buffer an earlier stream of the same call writes reads that
// buffer as the call found it, chunk by chunk, whatever order the streams run in.
TEST(ConvolutionStreams, LaterStreamReadsTheBufferAnEarlierOneWritesAsTheCallFoundIt) {
  constexpr std::size_t kFrames = 1024;  // eight first-segment chunks in one call
  Convolution engine;
  const auto id = engine.createInstance({48000.0f, 0.01f, 0.025f});
  Convolution::FilterUpdate reserve;
  reserve.sourceLength = 4096;
  std::uint64_t filters[2];
  for (std::uint64_t f = 0; f < 2; ++f) {
    filters[f] = engine.addFilter(id, {1, 1, 1, 1});
    ASSERT_TRUE(engine.reserveFilter(id, filters[f], reserve));
    Convolution::FilterUpdate update;
    update.gain = f == 0 ? 1.0f : 0.5f;
    ASSERT_TRUE(engine.updateFilter(id, filters[f], buffer(1, {1.0f}), update));
  }
  const std::vector<float> source = noise(kFrames, 80), found = noise(kFrames, 81);
  SampleBuffer in = buffer(1, source), shared = buffer(1, found), result;
  // The first stream's output buffer is the second stream's input.
  Convolution::Stream streams[] = {{filters[0], &in, &shared, nullptr}, {filters[1], &shared, &result, nullptr}};
  ASSERT_TRUE(engine.process(id, streams, 2, kFrames));
  for (std::size_t i = 0; i < kFrames; ++i) {
    const float delayed = i < 384 ? 0.0f : source[i - 384];
    // Had the second stream read what the first one wrote, it would carry source delayed twice, by
    // 768 samples, instead of found delayed once.
    const float heard = i < 384 ? 0.0f : 0.5f * found[i - 384];
    ASSERT_NEAR(shared.channel(0)[i], delayed, 1e-5) << i;
    ASSERT_NEAR(result.channel(0)[i], heard, 1e-5) << i;
  }
}

TEST(ConvolutionStreams, UnreservedFiltersGiveSilenceAndBadStreamsAreSkipped) {
  Convolution engine;
  auto id = engine.createInstance({48000.0f, 0.01f, 0.025f});
  auto filter = engine.addFilter(id, {0, 0, 0, 0});
  SampleBuffer in = buffer(1, std::vector<float>(64, 1.0f)), out, untouched;
  untouched.resize(1, 3);
  untouched.data()[0] = 7.0f;
  // The first filter has an all-zero description and no reservation; the second id was never
  // handed out.
  Convolution::Stream streams[] = {{filter, &in, &out, nullptr}, {filter + 9, &in, &untouched, nullptr}};
  ASSERT_TRUE(engine.process(id, streams, 2, 64));
  ASSERT_EQ(out.frames(), 64u);
  for (std::uint64_t f = 0; f < 64; ++f) EXPECT_EQ(out.channel(0)[f], 0.0f);
  // The unknown id leaves the stream's filter pointer null and its output buffer as it was, while
  // the call as a whole still succeeds.
  EXPECT_EQ(streams[1].filter, nullptr);
  EXPECT_EQ(untouched.data()[0], 7.0f);
}

TEST(ConvolutionGrowth, GrowingWhileRunningKeepsTheDelay) {
  Mono mono(48000.0f, 100);
  mono.load({1.0f});
  std::vector<float> input = noise(6000, 4);
  std::vector<float> first(input.begin(), input.begin() + 1000), rest(input.begin() + 1000, input.end());
  // 1000 samples are seven blocks of 128 and 104 more, so the filter grows in the middle of a
  // block.
  auto out = mono.run(first, 100);
  Convolution::FilterUpdate reserve;
  reserve.sourceLength = 20000;
  ASSERT_TRUE(mono.engine.reserveFilter(mono.id, mono.filter, reserve));
  auto more = mono.run(rest, 100);
  out.insert(out.end(), more.begin(), more.end());
  // The loop runs across the growth at sample 1000, so a dropped, repeated or shifted sample there
  // fails.
  for (std::size_t i = 384; i < out.size(); ++i) ASSERT_NEAR(out[i], input[i - 384], 1e-5) << i;
}

// Growing the last group of a running filter keeps the input history of its nodes:
// with the ring's newest block midway, the response keeps sounding over the whole
// history right after the growth.
TEST(ConvolutionGrowth, GrowingTheLastGroupKeepsItsInputHistory) {
  const std::size_t length = 1792 + 2 * 16384;  // two nodes in the last group
  std::vector<float> response = noise(length, 5);
  for (std::size_t t = 0; t < length; ++t) response[t] *= 0.05f;
  Mono mono(48000.0f, length);
  mono.load(response);
  std::vector<float> input = noise(80000, 6);
  const std::size_t grown = 50000;  // the ring's newest slot is halfway round
  std::vector<float> first(input.begin(), input.begin() + grown), rest(input.begin() + grown, input.end());
  auto out = mono.run(first, 256);
  Convolution::FilterUpdate reserve;
  // Three more nodes of 16384 samples take the last group from two nodes to five.
  reserve.sourceLength = length + 3 * 16384;
  ASSERT_TRUE(mono.engine.reserveFilter(mono.id, mono.filter, reserve));
  ASSERT_EQ(mono.engine.instance(mono.id)->filters[mono.filter]->groups.back()->nodes.size(), 5u);
  auto more = mono.run(rest, 256);
  out.insert(out.end(), more.begin(), more.end());
  // The first window checks the output before the growth. The others follow it, and the response
  // still reaches back to input taken in earlier, so lost history would show as missing tail.
  for (std::size_t from : {grown - 500, grown + 300, grown + 20000}) expectWindowMatches(out, input, response, 384, from, 64);
}

}  // namespace
