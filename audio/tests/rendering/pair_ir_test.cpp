#include <cmath>
#include <vector>

#include "dsp/convolution/convolution_records.h"
#include "geometric/scene_result.h"
#include "propagation/direct_response.h"
#include "propagation/source_group.h"
#include "render_fixture.h"
#include "rendering/jobs/render_snapshot.h"

namespace rendering_test {
namespace {

constexpr float kW = 0.2820948f, kY1 = 0.48860252f;
constexpr std::uint32_t kLength = 4096;

// One first-order ambisonic listener, one source and one pair description of the
// update: a direct path from +x after 10 ms, and energy-response bins that tests fill.
struct PairIR : RenderFixture {
  kyxAudioListener_* listener = addAmbisonicListener();
  kyxAudioSource2_* source = addSource();
  kyxa::SourceGroup group;
  kyxa::DirectResponse direct;
  std::vector<std::vector<float>> records;
  kyxa::RenderSnapshot snapshot;
  kyxa::RenderPair* pair = nullptr;

  void SetUp() override {
    update();
    float* bin = direct.resize(1);
    ASSERT_NE(bin, nullptr);
    for (int b = 0; b < 4; ++b) {
      bin[b] = 1.0f;
      bin[4 + b] = kW;
      bin[4 * (3 + 1) + b] = kY1;  // coefficient 3, X
    }
    direct.minimumDelay = 0.01f;
    ASSERT_TRUE(group.response.bins.resize(kLength / segment()));
    for (kyxa::EnergyBin& each : group.response.bins) each = {};

    kyxa::RenderListenerRecord* record = snapshot.listeners.append();
    record->renderStateIndex = listener->renderStateIndex;
    record->pairCount = 1;
    kyxa::RenderPairDescription* description = snapshot.pairs.append();
    description->group = &group;
    description->direct = &direct;
    description->mode = kyxa::kModeConvolution;
    description->responseLength = kLength;
    description->segment = std::uint32_t(segment());
    description->sampleRate = rate();
    pair = &connect(listener, {source});
    description->renderPair = pair->slotIndex;
    context.appliedParameters().flags |= 1u << 9;  // fixed seeds
  }

  // The job of the fixture's pair, as the publish makes it.
  kyxa::IRJobParameters pairJob() {
    kyxa::IRJobParameters job;
    job.listener = &snapshot.listeners[0];
    job.listenerState = &state(listener);
    job.pair = &description();
    job.renderPair = pair;
    job.context = &context;
    job.direct = &direct;
    return job;
  }
  std::uint64_t segment() { return context.renderBlockSize(); }
  float rate() { return context.settings().sampleRate; }
  kyxa::RenderPairDescription& description() { return snapshot.pairs[0]; }
  kyxa::SampleBuffer& response(std::uint64_t worker = 0) { return context.pairSynthesis().scratch(worker).response; }
  std::uint64_t directFrame() { return std::uint64_t(std::floor(0.01f * rate())); }

  // Bin k filled with diffuse records of the given band energies.
  void fillBin(std::size_t k, float energy = 1.0f) {
    records.emplace_back();
    const float e = energy;
    for (std::uint64_t i = 0; i < segment(); ++i) records.back().insert(records.back().end(), {e, e, e, e, 4 * kW * e, 0, 0, 0});
    group.response.bins[k].data = records.back().data();
  }
  // The pair's filters in the listener's instance, for its four harmonics.
  std::int64_t addFilter() {
    kyxa::Convolution& convolution = context.convolution();
    const auto instance = std::uint64_t(state(listener).convolutionInstance);
    const std::uint64_t filter = convolution.addFilter(instance, {1, 4, 4, 4});
    EXPECT_TRUE(convolution.reserveFilter(instance, filter, {0, 2 * kLength}));
    return std::int64_t(filter);
  }
  std::vector<float> channel(const kyxa::SampleBuffer& buffer, std::uint64_t c) {
    return {buffer.channel(c), buffer.channel(c) + buffer.frames()};
  }
};

TEST_F(PairIR, TheDirectPathLandsAtItsDelayInTheHarmonics) {
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  const kyxa::SampleBuffer& out = response();
  ASSERT_EQ(out.channels(), 4u);
  ASSERT_EQ(out.frames(), kLength);
  const std::uint64_t at = directFrame();
  for (std::uint64_t f = 0; f < at; ++f) ASSERT_EQ(out.channel(0)[f], 0.0f) << f;  // no reflections were traced
  EXPECT_NEAR(out.channel(0)[at], kW, 1e-3f);
  EXPECT_NEAR(out.channel(1)[at], 0.0f, 1e-6f);
  EXPECT_NEAR(out.channel(3)[at], kY1, 1e-3f);
}

TEST_F(PairIR, AResponseShorterThanTheDirectPathGrowsToHoldIt) {
  description().responseLength = std::uint32_t(segment());
  context.dispatchIRJobs(snapshot, segment(), 0.0f);
  EXPECT_EQ(response().frames(), std::uint64_t(std::floor(0.01f * rate() + 0.5f)) + 2 * segment());
  EXPECT_NEAR(response().channel(0)[directFrame()], kW, 1e-3f);
}

TEST_F(PairIR, PairsRenderedApartOrWithoutConvolutionLeaveTheMainResponseAlone) {
  struct Case {
    std::uint32_t mode;
    bool computed;
  };
  context.dispatchIRJobs(snapshot, kLength, 0.0f);  // prepares the synthesis data
  for (const Case c : {Case{kyxa::kModeParametric, false}, Case{kyxa::kModeConvolution | kyxa::kModeDirectConvolution, true}}) {
    response().resize(0, 0);
    description().mode = c.mode;
    context.dispatchIRJobs(snapshot, kLength, 0.0f);
    EXPECT_EQ(snapshot.jobs.size(), c.computed ? 1u : 0u) << c.mode;
    if (!c.computed) continue;
    EXPECT_EQ(response().frames(), kLength);
    for (std::uint64_t f = 0; f < kLength; ++f) ASSERT_EQ(response().channel(0)[f], 0.0f) << f;  // the direct path is apart
  }
}

// A pair whose direct path is convolved apart: its main filter holds no direct path,
// while a scene-result item asking for the rendered response gets it with the direct
// path, after the removed offset, at the source's amplitude; an item that does not
// ask gets nothing.
TEST_F(PairIR, AResultItemGetsTheResponseWithTheDirectPathAndItsOffsetRestored) {
  pair->mainFilter = addFilter();
  description().mode = kyxa::kModeConvolution | kyxa::kModeDirectConvolution;
  description().timeOffset = 0.004f;
  std::vector<kyxa::ScenePairResult> items(2);
  items[0].flags = 0x6;
  items[0].sourcePower = 4.0f;
  items[1].flags = 0x2;
  description().sourceCount = 2;
  description().resultItems = items.data();
  context.dispatchIRJobs(snapshot, kLength, 0.0f);

  const kyxa::SampleBuffer& rendered = items[0].impulseResponse;
  const auto offset = std::uint64_t(std::floor(0.004f * rate() + 0.5f));
  const auto start = std::uint64_t(std::floor((0.01f - 0.004f) * rate() + 0.5f));
  ASSERT_EQ(rendered.channels(), 4u);
  ASSERT_EQ(rendered.frames(), offset + std::max<std::uint64_t>(kLength, start + 2 * segment()));
  std::uint64_t peak = 0;
  for (std::uint64_t f = 0; f < rendered.frames(); ++f)
    if (std::fabs(rendered.channel(0)[f]) > std::fabs(rendered.channel(0)[peak])) peak = f;
  EXPECT_NEAR(double(peak), double(directFrame()), 1.0);  // the offset is back
  EXPECT_NEAR(rendered.channel(0)[peak], 2.0f * kW, 2e-3f);
  EXPECT_NEAR(rendered.channel(3)[peak], 2.0f * kY1, 2e-3f);
  EXPECT_EQ(items[1].impulseResponse.frames(), 0u);

  std::vector<float> impulse(kFrames, 0.0f), silence(kFrames, 0.0f);
  impulse[0] = 1.0f;
  double heard = 0.0;
  for (int block = 0; block < 12; ++block) {
    write(source, block == 0 ? impulse : silence);
    std::vector<float> out(4 * kFrames, 0.0f);
    const kyxa::AudioBlockIO io{nullptr, out.data(), nullptr, listener, 4, kFrames};
    ASSERT_TRUE(context.readListener(&io, 1));
    for (float v : out) heard += double(v) * v;
  }
  EXPECT_EQ(heard, 0.0);  // nothing but the direct path, which the main filter leaves out
}

TEST_F(PairIR, TheDirectOnlyResponseHoldsTheDirectPathAndReportsItsLoad) {
  const kyxa::IRJobParameters job = pairJob();
  context.dispatchIRJobs(snapshot, kLength, 0.0f);  // prepares the synthesis data
  kyxa::IRScratch& scratch = context.pairSynthesis().scratch(0);
  EXPECT_FALSE(context.computePairDirectIR(job, scratch));  // no direct filter yet
  pair->directFilter = addFilter();
  EXPECT_TRUE(context.computePairDirectIR(job, scratch));
  EXPECT_EQ(scratch.directOnly.frames(), std::uint64_t(std::floor(0.01f * rate() + 0.5f)) + 2 * segment());
  EXPECT_NEAR(scratch.directOnly.channel(0)[directFrame()], kW, 1e-3f);

  direct.empty();  // no direct path: an empty filter, loaded all the same
  EXPECT_TRUE(context.computePairDirectIR(job, scratch));
  EXPECT_EQ(scratch.directOnly.frames(), 0u);
}

// The publish reserves the direct filter for what its load writes, under the render
// lock; the load itself, which runs beside the audio thread, never grows the filter:
// one that would pass the reservation keeps the last response until the next publish.
TEST_F(PairIR, ThePublishReservesTheDirectLoadAndTheLoadNeverGrowsTheFilter) {
  context.appliedParameters().flags |= 1u << 20;  // direct responses in the publish
  pair->mode |= kyxa::kModeDirectConvolution;
  description().mode |= kyxa::kModeDirectConvolution;
  direct.minimumDelay = 0.2f;  // past what the pair's filter length and lead reserve
  context.dispatchIRJobs(snapshot, kLength, 0.0f);  // prepares the synthesis data
  context.publishRenderStates(snapshot);
  ASSERT_GE(pair->directFilter, 0);
  const auto instance = std::uint64_t(state(listener).convolutionInstance);
  const auto reservation = [&] {
    return context.convolution().instance(instance)->filters[std::uint64_t(pair->directFilter)]->reservedLength;
  };
  const std::uint64_t reach = std::uint64_t(std::floor(0.2f * rate() + 0.5f)) + 2 * segment();
  EXPECT_GE(reservation(), reach);
  const kyxa::IRJobParameters job = pairJob();
  kyxa::IRScratch& scratch = context.pairSynthesis().scratch(0);
  EXPECT_TRUE(context.computePairDirectIR(job, scratch));
  const std::uint64_t reserved = reservation();
  direct.minimumDelay = 0.2f + float(reserved) / rate();  // moved away since the publish
  EXPECT_FALSE(context.computePairDirectIR(job, scratch));
  EXPECT_EQ(reservation(), reserved);
  context.publishRenderStates(snapshot);
  EXPECT_GT(reservation(), reserved);
  EXPECT_TRUE(context.computePairDirectIR(job, scratch));
}

TEST_F(PairIR, ReflectedEnergyFillsTheBinsThatHoldIt) {
  fillBin(2);
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  const std::vector<float> w = channel(response(), 0);
  auto energy = [&](std::uint64_t from, std::uint64_t to) {
    double sum = 0;
    for (std::uint64_t f = from; f < to; ++f) sum += double(w[f]) * w[f];
    return sum;
  };
  const std::uint64_t b = segment();
  EXPECT_GT(energy(2 * b + b / 4, 3 * b - b / 4), 1.0);  // unit band energies per sample, well inside bin 2
  EXPECT_LT(energy(5 * b, 8 * b), 1e-6);
}

// The reflected part is shaped from the context's noise source, extended for the
// longest response: with its samples silenced the reflections are silent too, while
// the direct path stays.
TEST_F(PairIR, ReflectionsAreShapedFromTheContextsNoiseSource) {
  fillBin(0);
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  kyxa::NoiseSource& noise = context.noise();
  ASSERT_EQ(noise.filled, kLength + 4 * segment());
  double reflected = 0.0;
  for (std::uint64_t f = 0; f < directFrame(); ++f) reflected += std::fabs(response().channel(0)[f]);
  ASSERT_GT(reflected, 0.0);
  for (std::uint64_t i = 0; i < noise.filled; ++i) noise.samples[i] = 0.0f;
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  for (std::uint64_t f = 0; f < directFrame(); ++f) ASSERT_EQ(response().channel(0)[f], 0.0f) << f;
  EXPECT_NEAR(response().channel(0)[directFrame()], kW, 1e-3f);
}

// The listener's selected room modes colour the reflected part: a low mode
// changes the response, and without selected modes it is the plain one.
TEST_F(PairIR, SelectedRoomModesColourTheReflectedPart) {
  fillBin(2);
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  const std::vector<float> plain = channel(response(), 0);
  auto& candidates = state(listener).roomModeCandidates;
  ASSERT_TRUE(candidates.push({100.0f, 6.0f, 0.5f}));
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  const std::vector<float> coloured = channel(response(), 0);
  double difference = 0.0, energy = 0.0;
  for (std::size_t f = 0; f < plain.size(); ++f) {
    difference += double(coloured[f] - plain[f]) * (coloured[f] - plain[f]);
    energy += double(plain[f]) * plain[f];
  }
  EXPECT_GT(difference, 1e-4 * energy);  // a narrow resonance on broadband noise
  EXPECT_TRUE(std::isfinite(difference));
  candidates.clear();
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  const std::vector<float> again = channel(response(), 0);
  for (std::size_t f = 0; f < plain.size(); ++f) ASSERT_EQ(again[f], plain[f]) << f;
}

TEST_F(PairIR, WorkersComputeWhatTheInlinePathComputes) {
  fillBin(1);
  fillBin(4);
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  const std::vector<float> inline0 = channel(response(), 0);
  context.workerPool().setThreadCount(2, true);
  context.appliedParameters().tracingThreadCount = 2;
  response().resize(0, 0);
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  ASSERT_GE(context.pairSynthesis().scratchCount(), 2u);
  const kyxa::SampleBuffer& worked = response(0).frames() ? response(0) : response(1);  // the worker's record
  ASSERT_EQ(worked.frames(), kLength);
  EXPECT_EQ(channel(worked, 0), inline0);
}

TEST_F(PairIR, AJobRunOutsideTheWorkersComputesNothing) {
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  response().resize(0, 0);
  kyxa::IRJob job;
  job.parameters.listener = &snapshot.listeners[0];
  job.parameters.listenerState = &state(listener);
  job.parameters.pair = &description();
  job.parameters.renderPair = pair;
  job.parameters.direct = &direct;
  job.context = &context;
  job.run();
  EXPECT_EQ(response().frames(), 0u);
}

TEST_F(PairIR, TheLoadedResponseIsHeardThroughTheListener) {
  pair->mainFilter = addFilter();
  context.dispatchIRJobs(snapshot, kLength, 0.0f);
  std::vector<float> impulse(kFrames, 0.0f);
  impulse[0] = 1.0f;
  std::vector<float> silence(kFrames, 0.0f);
  std::vector<float> heard;
  for (int block = 0; block < 12; ++block) {
    write(source, block == 0 ? impulse : silence);
    std::vector<float> out(4 * kFrames, 0.0f);
    const kyxa::AudioBlockIO io{nullptr, out.data(), nullptr, listener, 4, kFrames};
    ASSERT_TRUE(context.readListener(&io, 1));
    for (std::uint64_t f = 0; f < kFrames; ++f) heard.push_back(out[4 * f]);
  }
  std::uint64_t peak = 0;
  for (std::uint64_t f = 0; f < heard.size(); ++f)
    if (std::fabs(heard[f]) > std::fabs(heard[peak])) peak = f;
  EXPECT_GE(peak, directFrame());
  EXPECT_NEAR(heard[peak], kW, 2e-2f);
}

// The publish hands the early-reflection renderer min(t2, its limit) and t3 when the
// description carries them (flag 0x100), and zeros otherwise.
TEST_F(PairIR, ThePublishHandsTheReflectionRendererItsTwoParameters) {
  const kyxa::ReflectionRenderer& renderer = pair->reflectionRenderer;
  EXPECT_EQ(renderer.length, 1024u);
  EXPECT_EQ(renderer.firstLimit, 0.2f);
  EXPECT_EQ(renderer.step, 0.005f);
  struct Case {
    std::uint32_t flags;
    float t2, t3, first, second;
  };
  for (const Case& c : {Case{0x100, 0.1f, 0.05f, 0.1f, 0.05f}, Case{0x100, 0.5f, 0.07f, 0.2f, 0.07f},
                        Case{0x0, 0.1f, 0.05f, 0.0f, 0.0f}}) {
    description().flags = c.flags;
    description().times[1] = c.t2;
    description().times[2] = c.t3;
    context.publishRenderStates(snapshot, false);
    EXPECT_EQ(renderer.first, c.first) << c.t2;
    EXPECT_EQ(renderer.second, c.second) << c.t2;
  }
}

// The update pass takes a parametric pair's direct path from the description, stamped
// with the pair's last update, even when the publish's refresh is off (flag bit 0);
// not when the description renders the direct path apart (mode bit 2), whose direct
// filter already plays it.
TEST_F(PairIR, TheUpdatePassRefreshesAParametricPairsDirectPathWithItsLastUpdate) {
  context.appliedParameters().flags &= ~1u;
  pair->lastUpdate = 7;
  description().mode = kyxa::kModeParametric | kyxa::kModeDirectConvolution;
  context.updateRenderPairs(snapshot);
  ASSERT_EQ(pair->mode, kyxa::kModeParametric | kyxa::kModeDirectConvolution);
  EXPECT_EQ(pair->directPath.findTap(kyxa::PathDelayRenderer::kDiffuseKey), nullptr);
  description().mode = kyxa::kModeParametric;
  context.updateRenderPairs(snapshot);
  ASSERT_EQ(pair->mode, kyxa::kModeParametric);
  const kyxa::MultiTapDelay::Tap* path = pair->directPath.findTap(kyxa::PathDelayRenderer::kDiffuseKey);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->stamp, 7u);
}

// With motion prediction the listener's rotation looks ahead by the pipeline's
// latencies and the update's measured publish, tracing and update times as well.
TEST_F(PairIR, MotionPredictionLooksAheadByTheMeasuredTimes) {
  context.appliedParameters().flags |= 1u << 21;
  context.pairSynthesis().predictionLimit = 10.0f;
  snapshot.listeners[0].angularVelocity[2] = 1.0f;  // 1 rad/s about z
  const auto angle = [&](kyxa::RenderTimings timings) {
    snapshot.timings = timings;
    context.updateRenderPairs(snapshot);
    EXPECT_EQ(snapshot.jobs.size(), 1u);
    const float(&rotation)[3][4] = snapshot.jobs[0].parameters.rotation;
    return std::atan2(rotation[1][0], rotation[0][0]);
  };
  const float still = angle({});
  EXPECT_NEAR(angle({0.01f, 0.02f, 0.03f}) - still, 0.06f, 1e-4f);
  context.appliedParameters().flags &= ~(1u << 21);
  EXPECT_EQ(angle({0.01f, 0.02f, 0.03f}), 0.0f);
}

// The response is synthesised from the origin the update removed (its time offset)
// and loaded that much later into the filter, so the direct sound and the first
// reflection play at their own delays whatever offset was removed.
TEST_F(PairIR, TheDirectSoundAndTheFirstReflectionPlayAtTheirDelaysWhateverOffsetWasRemoved) {
  pair->mainFilter = addFilter();
  const std::uint64_t b = segment();
  struct Heard {
    std::uint64_t direct, reflection;
  };
  // The reflection arrives 4 bins after time 0: `shift` bins of it were removed.
  direct.minimumDelay = 0.03f;
  const std::uint64_t directAt = std::uint64_t(std::floor(0.03f * rate()));
  const auto play = [&](std::uint64_t shift) {
    for (kyxa::EnergyBin& each : group.response.bins) each = {};
    fillBin(4 - shift, 1e-6f);
    description().timeOffset = float(shift * b) / rate();
    context.dispatchIRJobs(snapshot, kLength, 0.0f);
    std::vector<float> impulse(kFrames, 0.0f), silence(kFrames, 0.0f), heard;
    impulse[0] = 1.0f;
    for (int block = 0; block < 64; ++block) {  // the new response's cross-fade ends
      write(source, silence);
      std::vector<float> out(4 * kFrames, 0.0f);
      const kyxa::AudioBlockIO io{nullptr, out.data(), nullptr, listener, 4, kFrames};
      EXPECT_TRUE(context.readListener(&io, 1));
    }
    for (int block = 0; block < 24; ++block) {
      write(source, block == 0 ? impulse : silence);
      std::vector<float> out(4 * kFrames, 0.0f);
      const kyxa::AudioBlockIO io{nullptr, out.data(), nullptr, listener, 4, kFrames};
      EXPECT_TRUE(context.readListener(&io, 1));
      for (std::uint64_t f = 0; f < kFrames; ++f) heard.push_back(out[4 * f]);
    }
    Heard at{0, 0};
    for (std::uint64_t f = 0; f < heard.size(); ++f)
      if (std::fabs(heard[f]) > std::fabs(heard[at.direct])) at.direct = f;
    // The reflection starts where the signal, after the direct sound has passed, first
    // reaches a tenth of its own largest value.
    const std::uint64_t after = at.direct + b / 2;
    float largest = 0.0f;
    for (std::uint64_t f = after; f < heard.size(); ++f) largest = std::max(largest, std::fabs(heard[f]));
    at.reflection = after;
    while (at.reflection < heard.size() && std::fabs(heard[at.reflection]) < 0.1f * largest) ++at.reflection;
    return at;
  };
  const Heard plain = play(0);
  // After the engine's latency (and the half-length of the synthesis filters).
  const auto latency = std::uint64_t(state(listener).latencyA * rate());
  EXPECT_GE(plain.direct, directAt + latency);
  EXPECT_LE(plain.direct, directAt + latency + b / 4);
  EXPECT_NEAR(double(plain.reflection - plain.direct), double(4 * b - directAt), double(b) / 4);
  const Heard removed = play(1);
  EXPECT_EQ(removed.direct, plain.direct);
  EXPECT_NEAR(double(removed.reflection), double(plain.reflection), double(b) / 8);
}

}  // namespace
}  // namespace rendering_test
