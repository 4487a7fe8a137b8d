#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometric/box_bvh.h"
#include "geometric/block_allocator.h"
#include "geometric/records.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "rendering/control_volumes.h"
#include "rendering/path_bookkeeping.h"
#include "small_response.h"

namespace {

using kyxa::EnergyArrival;
using kyxa::SourceGroup;

// One listener with one group whose response keeps fine bins (flag bit 0), a coarse
// histogram and a path map (bit 1), at 1000 samples per second in bins of 10.
struct Bookkeeping : ::testing::Test {
  Bookkeeping() {
    group = std::make_unique<SourceGroup>();
    rendering_test::smallResponse(group->response, allocator);
    group->response.stamp = 5;
    group->totalPower = 1.0f;
    snapshot.listeners.resize(1);
    snapshot.listeners[0].virtualSourceCount = 1;
    snapshot.virtualSources.resize(1);
    snapshot.activeGroups.push_back(group.get());
  }

  // An arrival of energy e in every band at time t (seconds); path 0 is diffuse.
  void arrive(float t, float e, std::uint32_t path = 0) {
    const EnergyArrival a{{e, e, e, e}, 1, 0, 0, t, path};
    group->response.addArrival(a);
  }

  kyxa::BlockAllocator allocator;
  kyxa::PropagationSnapshot snapshot;
  std::unique_ptr<SourceGroup> group;
};

TEST_F(Bookkeeping, SmoothingBlendsOutByTheWeightOfTheNewTrace) {
  arrive(0.005f, 2.0f);
  arrive(0.015f, 2.0f);
  arrive(0.02f, 1.0f, 7);
  kyxa::EnergyResponse& r = group->response;
  r.bins[0].gain = 0.25f;  // an older bin keeps three quarters
  r.bins[1].gain = 1.0f;   // a bin of the current trace alone starts empty
  r.coarseGain = 0.0f;     // no smoothing weight: coarse and paths unchanged
  kyxa::smoothSourceEnergies(snapshot);
  EXPECT_FLOAT_EQ(r.bins[0].data[5 * kyxa::EnergyResponse::sampleFloats(1)], 1.5f);
  EXPECT_EQ(r.bins[1].data[5 * kyxa::EnergyResponse::sampleFloats(1)], 0.0f);
  EXPECT_FLOAT_EQ(r.coarse[0], 2.0f);
  EXPECT_EQ(r.pathMap.size(), 1u);

  r.coarseGain = 1.0f;  // the new trace replaces everything
  kyxa::smoothSourceEnergies(snapshot);
  EXPECT_EQ(r.coarse[0], 0.0f);
  EXPECT_EQ(r.coarse[r.coarseFloats()], 0.0f);
  EXPECT_EQ(r.pathMap.size(), 0u);
}

TEST_F(Bookkeeping, PathsMissingTwoRefreshesAreDroppedAndTheOthersScaled) {
  kyxa::EnergyResponse& r = group->response;
  r.stamp = 3;
  arrive(0.02f, 1.0f, 1);
  r.stamp = 5;
  arrive(0.04f, 1.0f, 2);
  r.stamp = 6;
  r.coarseGain = 0.5f;
  kyxa::smoothSourceEnergies(snapshot);
  EXPECT_EQ(r.pathMap.find(1), nullptr);
  ASSERT_NE(r.pathMap.find(2), nullptr);
  EXPECT_FLOAT_EQ(r.pathMap.accumulator(r.pathMap.find(2)->accumulator)[0], 0.5f);
  EXPECT_NEAR(r.pathMap.meanTime(*r.pathMap.find(2)), 0.04f, 1e-6f);
}

TEST_F(Bookkeeping, LoudestPathsReachTheThresholdAndRespectTheLimit) {
  arrive(0.01f, 4.0f, 1);
  arrive(0.03f, 1.0f, 2);
  arrive(0.02f, 0.1f, 3);
  kyxa::PathEnergyMap& map = group->response.pathMap;
  const float threshold[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  struct Case {
    std::uint32_t limit;
    std::uint32_t kept;
  } cases[] = {{~0u, 2}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    map.loudestLimit = c.limit;
    EXPECT_EQ(map.selectLoudest(threshold), c.kept) << c.limit;
    if (c.kept) {
      EXPECT_EQ(map.loudest[0].pathId, 1u);
    }
    for (const auto& path : map.loudest) EXPECT_NE(path.pathId, 3u);  // below in every band
  }
  map.sortByTime();
  ASSERT_EQ(map.byTime.size(), 3u);
  EXPECT_EQ(map.byTime[0].pathId, 1u);
  EXPECT_EQ(map.byTime[1].pathId, 3u);
  EXPECT_EQ(map.byTime[2].pathId, 2u);
}

TEST_F(Bookkeeping, TrimmingCutsTheResponsesAfterTheirLastAudibleSample) {
  arrive(0.005f, 1.0f);
  arrive(0.0125f, 1.0f);
  arrive(0.031f, 1e-9f);  // below the threshold: its bin goes
  arrive(0.045f, 1.0f, 4);
  kyxa::EnergyResponse& r = group->response;
  std::fill_n(snapshot.listeners[0].bandLevels, 4, 1e-3f);  // an energy threshold of 1e-6
  kyxa::updateRequiredIRLengths(snapshot, false);
  EXPECT_EQ(r.bins.size(), 5u);  // the path's packet made the last bin
  kyxa::updateRequiredIRLengths(snapshot, true);
  EXPECT_EQ(r.bins.size(), 2u);
  EXPECT_EQ(r.fineLength, 13u);
  EXPECT_EQ(r.coarseUsed, 2u);
  // The loudest path arrives last: it sets the duration.
  EXPECT_NEAR(group->requiredDuration, 0.045f, 1e-6f);

  std::fill_n(snapshot.listeners[0].bandLevels, 4, 1e3f);  // nothing is audible
  kyxa::updateRequiredIRLengths(snapshot, true);
  EXPECT_EQ(r.bins.size(), 0u);
  EXPECT_EQ(r.fineLength, 0u);
  EXPECT_EQ(r.coarseUsed, 0u);
  EXPECT_EQ(group->requiredDuration, 0.0f);
}

TEST_F(Bookkeeping, RebinningSpreadsTheHistogramOverTheFineBinsItCovers) {
  kyxa::EnergyResponse& r = group->response;
  r.coarseRate = 50.0f;  // two fine bins of 10 samples per coarse record
  arrive(0.005f, 2.0f);  // record 0, fine bin 0
  arrive(0.03f, 1.0f);   // record 1, fine bin 3
  arrive(0.075f, 1.0f);  // record 3, fine bin 7: past the trimmed histogram
  r.coarseUsed = 2;
  r.bins[0].gain = 0.25f;
  ASSERT_EQ(r.bins.size(), 8u);
  const std::uint64_t inUse = allocator.bytesInUse();  // bins 0, 3 and 7 and the histogram

  EXPECT_EQ(r.rebin(), 4u);
  ASSERT_EQ(r.bins.size(), 4u);
  EXPECT_EQ(r.fineLength, 40u);
  const float y0 = 0.2820948f, y1 = 0.48860252f;
  const std::uint32_t stride = kyxa::EnergyResponse::sampleFloats(1);
  for (std::uint32_t k = 0; k < 4; ++k) {
    ASSERT_NE(r.bins[k].data, nullptr) << k;
    const float e = k < 2 ? 2.0f : 1.0f;  // each record's energy at 20 samples per record
    for (std::uint32_t i = 0; i < 10; ++i) {
      const float* sample = r.bins[k].data + i * stride;
      for (int b = 0; b < 4; ++b) EXPECT_FLOAT_EQ(sample[b], e / 20.0f) << k << " " << i;
      EXPECT_FLOAT_EQ(sample[4], 4.0f * y0 * e / 20.0f);  // W over the four bands
      EXPECT_EQ(sample[5], 0.0f);
      EXPECT_EQ(sample[6], 0.0f);
      EXPECT_FLOAT_EQ(sample[7], 4.0f * y1 * e / 20.0f);
    }
  }
  EXPECT_EQ(r.bins[1].gain, 1.0f);     // a made bin belongs to the current trace
  EXPECT_EQ(r.bins[0].gain, 0.25f);    // a kept bin keeps its blend
  EXPECT_EQ(allocator.bytesInUse(), inUse + 10 * stride * sizeof(float));  // bins 1 and 2 made, bin 7 freed

  r.coarseUsed = 0;  // an empty histogram leaves no fine response
  EXPECT_EQ(r.rebin(), 0u);
  EXPECT_EQ(r.bins.size(), 0u);
  EXPECT_EQ(r.fineLength, 0u);
}

TEST_F(Bookkeeping, TheLateReverbOfTheHistogramIsEstimated) {
  for (int k = 0; k < 100; ++k) arrive((float(k) + 0.5f) / 100.0f, std::exp(-std::log(1e6f) * float(k) / 50.0f));
  kyxa::AlignedArray<float> scratch;
  kyxa::estimateLateReverb(snapshot, scratch);
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(group->lateReverb.decay[b], 0.5f, 0.03f) << b;
  EXPECT_GT(group->lateReverb.energy[0], 1.0f);
  EXPECT_EQ(group->lateReverbFirstEstimate, 0);
}

// A volume of the box [-1, 1]^3 with the given fade distances.
std::unique_ptr<kyxAudioControlVolume_> volume(const float fades[3]) {
  auto v = std::make_unique<kyxAudioControlVolume_>(nullptr);
  std::copy_n(fades, 3, v->fadeDistances);
  return v;
}

TEST(ControlVolumeWeight, FacesFadeOnlyAlongAxesWithAFadeDistance) {
  struct Case {
    float fades[3];
    float point[3];
    float weight;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, 1.0f},       // on a face of a volume without fades
      {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, 0.0f},  // on a face of a fading volume
      {{0.5f, 0.5f, 0.5f}, {0.75f, 0, 0}, 0.5f},
      {{0, 0.5f, 0}, {1, 0, 0}, 1.0f},    // the face's axis does not fade
      {{0, 0.5f, 0}, {0, 0.9f, 0}, 0.2f},
      {{0.5f, 0.5f, 0.5f}, {1.1f, 0, 0}, 0.0f},  // outside
  };
  for (const Case& c : cases) {
    const float w = kyxa::controlVolumeWeight(*volume(c.fades), c.point);
    EXPECT_NEAR(w, c.weight, 1e-6f) << c.point[0] << " " << c.point[1];
  }
}

TEST_F(Bookkeeping, ControlVolumesAroundListenerAndSourceSetTheModifiers) {
  const float none[3] = {0, 0, 0};
  const auto owned = volume(none);
  kyxAudioControlVolume_& v = *owned;
  for (int c = 0; c < 3; ++c) {
    v.worldMinimum[c] = -1.0f;
    v.worldMaximum[c] = 1.0f;
  }
  for (int b = 0; b < 4; ++b) {
    v.bandValues[0][b] = 0.4f;   // seconds
    v.bandValues[1][b] = -12.0f;  // dB
  }
  // The listener sits inside, the group's sources outside (the update's copy of the
  // group's bounds): half of each.
  for (int c = 0; c < 3; ++c) {
    snapshot.virtualSources[0].boundsMin[c] = 4.0f;
    snapshot.virtualSources[0].boundsMax[c] = 5.0f;
  }
  // Found through the volumes' hierarchy, or among all of them before it is built.
  std::vector<kyxAudioControlVolume_*> volumes{&v};
  kyxa::BoxBVH hierarchy;
  std::vector<std::uint32_t> hits;
  for (const bool built : {false, true}) {
    if (built) {
      hierarchy.boxes.push_back({{-1, -1, -1}, {1, 1, 1}});
      ASSERT_TRUE(hierarchy.build());
    }
    kyxa::resetControlVolumeModifiers(snapshot);
    kyxa::applyControlVolumes(volumes, hierarchy, hits, snapshot);
    EXPECT_NEAR(group->lateReverb.decayOffset[0], 0.2f, 1e-6f) << built;
    EXPECT_NEAR(group->lateReverb.energyScale[3], std::pow(10.0f, -6.0f / 20.0f), 1e-5f) << built;
  }

  kyxa::resetControlVolumeModifiers(snapshot);
  EXPECT_EQ(group->lateReverb.decayOffset[0], 0.0f);
  EXPECT_EQ(group->lateReverb.energyScale[3], 1.0f);
}

}  // namespace
