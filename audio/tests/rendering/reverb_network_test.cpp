/*
 * Checks the sound-producing side of the late-reverb clusters: the delay network built for a
 * cluster, its measured decay, and the gains with which links feed it. The order is assign, then
 * update, which brings networks and send gains in line with the assignments, then for each block
 * prepareInputs, feed and process. The fixture wraps these block calls in step; one test feeds by
 * hand to look at the cluster inputs before they are processed. The random source has fixed seeds,
 * so runs repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/random.h"
#include "platform/sample_buffer.h"
#include "rendering/reverb_clusters.h"

namespace {

using kyxa::ReverbCluster;
using kyxa::ReverbClusterSet;

constexpr float kRate = 48000.0f;
constexpr std::uint64_t kStep = 256;
const float kOmni[4][4] = {{1, 1, 1, 1}, {}, {}, {}};

struct ReverbNetwork : ::testing::Test {
  ReverbNetwork() {
    set.sampleRate = kRate;
    output.resize(4, kStep);
  }

  std::uint32_t linked(float decay, float energy = 1.0f) {
    const std::uint32_t link = set.acquireLink(nullptr);
    assign(link, decay, energy);
    return link;
  }
  // Kept apart from linked because ASSERT_TRUE can only be used in a function returning void. A
  // failure here ends this helper, not the calling test.
  void assign(std::uint32_t link, float decay, float energy) {
    const float d[4] = {decay, decay, decay, decay}, e[4] = {energy, energy, energy, energy};
    ASSERT_TRUE(set.assign(link, d, e, kOmni));
  }
  ReverbCluster& clusterOf(std::uint32_t link) { return *set.clusters.slot(std::uint32_t(set.links.slot(link)->cluster)); }
  // One step of the renderer: the inputs sized, the link fed (an impulse in every
  // band at the step's first frame when asked), the clusters run.
  void step(std::uint32_t link, bool impulse) {
    // Comes before feed, which writes into the inputs sized here.
    set.prepareInputs(kStep);
    std::vector<float> send(4 * kStep, 0.0f);
    // The send is interleaved by frame, four bands to a frame, so the first four values are frame
    // 0 in every band.
    if (impulse) std::fill_n(send.begin(), 4, 1.0f);
    set.feed(link, send.data(), kStep, 0);
    // Cleared so that the output holds this step alone.
    output.zero();
    set.process(output, kStep);
  }

  ReverbClusterSet set;
  kyxa::Random random{0x40b3178eull, 0x66b482dc7b995ull};
  kyxa::SampleBuffer output;
};

TEST_F(ReverbNetwork, ABandWithoutDecayGetsNoFeedbackAndNoDiffusion) {
  ReverbCluster cluster(nullptr);
  const float decay[4] = {0.0f, 0.5f, 1.0f, 2.0f}, energy[4] = {1, 1, 1, 1};
  ReverbClusterSet::buildNetwork(cluster, decay, energy, kOmni, kRate, random, 0.02f);
  ASSERT_EQ(cluster.lineCount, 4u);
  for (const kyxa::ReverbLine& line : cluster.lines) {
    for (const kyxa::FeedbackUnit& unit : line.units) {
      // Band 0 has a decay of 0, so its gain must be exactly 0; the logarithm below would not be
      // finite for it, which is why that loop starts at band 1.
      EXPECT_EQ(unit.gain[0], 0.0f);
      // The loop of main and allpass lines loses 60 dB in the band's decay time.
      const float loop = float(unit.main.length + unit.allpass.length) / kRate;
      // The gains are negative, so the sign is removed before the logarithm. A loss of 60 dB is a
      // factor of 1000 in amplitude: a loop of 0.05 s with a decay of 0.5 s needs a gain of about
      // -0.5, since ten such passes multiply to about 1/1000.
      for (int b = 1; b < 4; ++b) EXPECT_NEAR(-std::log(-unit.gain[b]) / loop * decay[b], std::log(1000.0f), 1e-3f);
      // At 48 kHz the main lines are between 1440 and 1800 samples long.
      EXPECT_GE(unit.main.length, std::uint32_t(0.03f * kRate));
      EXPECT_LT(unit.main.length, std::uint32_t(0.0375f * kRate));
    }
    EXPECT_LT(line.units[1].coefficient[0], 0.0f);  // the middle unit's allpass is negated
    for (const kyxa::AllpassDiffuser& diffuser : line.diffusers) {
      EXPECT_EQ(diffuser.coefficient[0], 0.0f);
      EXPECT_GT(diffuser.coefficient[1], 0.0f);
    }
  }
}

TEST_F(ReverbNetwork, DelayLengthsComeFromOneDrawOfTheRandomSource) {
  ReverbCluster first(nullptr), second(nullptr);
  const float decay[4] = {1, 1, 1, 1}, energy[4] = {1, 1, 1, 1};
  // Copied before the first build, so that the second build starts from the same generator state
  // and must arrive at the same lengths.
  kyxa::Random again = random;
  ReverbClusterSet::buildNetwork(first, decay, energy, kOmni, kRate, random, 0.02f);
  kyxa::Random oneDraw = again;
  oneDraw.uniform(0.0f, 1.0f);
  EXPECT_EQ(random.first(), oneDraw.first());  // exactly one draw per first build
  ReverbClusterSet::buildNetwork(second, decay, energy, kOmni, kRate, again, 0.02f);
  for (int l = 0; l < 4; ++l)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(first.lines[l].units[k].main.length, second.lines[l].units[k].main.length);

  // Later builds keep the lengths and fade the output matrix.
  const std::uint32_t length = first.lines[2].diffusers[3].line.length;
  // Only the decay changes. The generator must stay where the first build left it, since a new
  // draw would change delay lengths while sound is still in the lines.
  const float longer[4] = {3, 3, 3, 3};
  ReverbClusterSet::buildNetwork(first, longer, energy, kOmni, kRate, random, 0.02f);
  EXPECT_EQ(first.lines[2].diffusers[3].line.length, length);
  EXPECT_EQ(random.first(), oneDraw.first());
  EXPECT_FLOAT_EQ(first.matrixFade, 0.02f);
}

TEST_F(ReverbNetwork, AnImpulseDecaysAtTheClusterReverberationTime) {
  const float decay = 0.6f;
  const std::uint32_t link = linked(decay);
  // Needed before the first step: it turns the assigned decay into the network and the send gain
  // that the impulse passes through.
  set.update(random, 0.02f);
  // Energy of the W row in 10 ms windows, integrated backwards.
  const std::uint64_t steps = std::uint64_t(1.5f * kRate) / kStep;
  // One entry per step of 256 frames, or 5.3 ms; 1.5 s gives 281 of them.
  std::vector<double> energy;
  for (std::uint64_t s = 0; s < steps; ++s) {
    step(link, s == 0);
    double sum = 0.0;
    for (std::uint64_t f = 0; f < kStep; ++f) sum += double(output.channel(0)[f]) * output.channel(0)[f];
    energy.push_back(sum);
  }
  ASSERT_GT(energy[1], 0.0);
  std::vector<double> schroeder(energy.size());
  double tail = 0.0;
  // Each entry becomes the energy from its step to the end, which gives a curve that never rises,
  // so the first crossing of a level is a clear one. The index is tested before it is decremented,
  // as an unsigned one cannot go below 0.
  for (std::size_t i = energy.size(); i-- > 0;) schroeder[i] = tail += energy[i];
  // The time from -5 dB to -25 dB, times three.
  const auto reach = [&](double db) {
    for (std::size_t i = 0; i < schroeder.size(); ++i)
      if (10.0 * std::log10(schroeder[i] / schroeder[0]) < db) return double(i * kStep) / kRate;
    // A level that is never reached gives a time so large that the comparison below fails.
    return 1e9;
  };
  // The span covers 20 dB, a third of 60 dB: a decay of 0.6 s should take about 0.2 s for it.
  const double t60 = 3.0 * (reach(-25.0) - reach(-5.0));
  EXPECT_NEAR(t60, decay, 0.15 * decay);
}

TEST_F(ReverbNetwork, WithoutClusteringSendGainsAreOneAtOnce) {
  set.clustering = 0;
  const std::uint32_t link = linked(1.0f, 3.0f);
  set.update(random, 0.02f);
  const kyxa::ReverbLink& l = *set.links.slot(link);
  // The pair's energy is 3, yet the gain is 1: without clustering the send does not carry the
  // energy.
  EXPECT_EQ(l.sendGain[2], 1.0f);
  EXPECT_EQ(l.sendRemaining, 0.0f);
  EXPECT_EQ(clusterOf(link).active, 2u);
  EXPECT_EQ(set.updateStamp, 1u);
}

TEST_F(ReverbNetwork, AFirstAssignmentTakesItsSendGainAtOnceAndLaterOnesRamp) {
  const std::uint32_t link = linked(1.0f, 2.0f);
  set.update(random, 0.05f);
  kyxa::ReverbLink& l = *set.links.slot(link);
  EXPECT_EQ(l.sendGain[0], 2.0f);
  EXPECT_EQ(l.sendRemaining, 0.0f);
  // The update after this moves only the target to 4 and starts a ramp of 0.05 s from 2. One step
  // is 5.3 ms, about a tenth of that, so the gain ends strictly between the two.
  assign(link, 1.0f, 4.0f);
  set.update(random, 0.05f);
  EXPECT_EQ(l.sendGain[0], 2.0f);
  EXPECT_EQ(l.sendTarget[0], 4.0f);
  EXPECT_FLOAT_EQ(l.sendRemaining, 0.05f);
  step(link, false);  // a step of 256 frames ramps part of the way
  EXPECT_GT(l.sendGain[0], 2.0f);
  EXPECT_LT(l.sendGain[0], 4.0f);
}

TEST_F(ReverbNetwork, UnassignedLinksKeepTheirGainsWhileTheirWeightsDecay) {
  const std::uint32_t link = linked(1.0f, 2.0f);
  set.update(random, 0.05f);
  // Stands in for one second of processed blocks, since process adds its frames to this count. The
  // weight falls to a thousandth over that time.
  set.framesSinceRefresh = std::uint64_t(kRate);  // one memory time
  set.update(random, 0.05f);
  const kyxa::ReverbLink& l = *set.links.slot(link);
  EXPECT_NEAR(l.weight, 1e-3f, 1e-6f);
  EXPECT_EQ(l.sendGain[0], 2.0f);
  EXPECT_EQ(l.sendTarget[0], 2.0f);
}

TEST_F(ReverbNetwork, AClusterLeftWithoutEnergyKeepsItsMeans) {
  const std::uint32_t link = linked(1.0f, 2.0f);
  set.update(random, 0.05f);
  // With no energy left there is nothing to weigh a new mean by, so the decay of 3 must not
  // replace the mean of 1.
  assign(link, 3.0f, 0.0f);  // its only pair goes silent with another decay
  set.update(random, 0.05f);
  const kyxa::ReverbAccumulator& a = clusterOf(link).accumulator;
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(a.meanDecay[b], 1.0f) << b;
    EXPECT_EQ(a.meanDirection[0][b], 1.0f) << b;
  }
  // A gain of 0 would mean a band without decay, so a negative one shows that the feedback is
  // still running.
  for (const kyxa::ReverbLine& line : clusterOf(link).lines)
    EXPECT_LT(line.units[0].gain[0], 0.0f);  // the network is still built from the kept decay
}

TEST_F(ReverbNetwork, AMovedLinkFeedsBothClustersUntilTheCrossFadeEnds) {
  set.crossfadeTime = float(kStep) / kRate;  // one step
  // a and b share the first cluster and c holds the second, so a has somewhere to move and b keeps
  // the old cluster in use.
  const std::uint32_t a = linked(1.0f), b = linked(1.0f), c = linked(4.0f);
  set.update(random, 0.02f);
  const std::int64_t from = set.links.slot(a)->cluster;
  assign(a, 4.0f, 1.0f);
  const std::int64_t to = set.links.slot(a)->cluster;
  ASSERT_NE(from, to);
  set.prepareInputs(kStep);
  // With every sample and the send gain at 1, the cluster inputs show the cross-fade weights
  // directly.
  std::vector<float> send(4 * kStep, 1.0f);
  set.feed(a, send.data(), kStep, 0);
  const float* old = set.clusters.slot(std::uint32_t(from))->input.data();
  const float* fresh = set.clusters.slot(std::uint32_t(to))->input.data();
  EXPECT_GT(old[0], 0.9f);  // the old cluster first, the new one at the end
  EXPECT_LT(fresh[0], 0.1f);
  // Index 4 * 255 is the first band of the last frame.
  EXPECT_LT(old[4 * (kStep - 1)], 0.1f);
  EXPECT_GT(fresh[4 * (kStep - 1)], 0.9f);
  // Equal indices mark a finished cross-fade; a's use of the old cluster has been dropped with it.
  EXPECT_EQ(set.links.slot(a)->previousCluster, to);
  EXPECT_EQ(set.clusters.slot(std::uint32_t(from))->users, 1u);  // b stays
  (void)b;
  (void)c;
}

}  // namespace
