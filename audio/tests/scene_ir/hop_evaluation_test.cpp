// What the links between set points add to a group's reverberation values, energy
// ratios and early reflections, over a small hand-built set.
#include <gtest/gtest.h>

#include <cmath>

#include "geometric_data/scene_ir_fixtures.h"
#include "mesh_simplification/regions/fringe_search.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_query.h"
#include "propagation/source_group.h"

namespace {

using kyxa::SceneIR;

// Four points in a row along x (probes at x + 0.5, 0.5, 0.5), each linked to the next
// two, so that point i's pairs are 2i and 2i + 1. Every range runs from 0 to 1, value
// A's from 0 to 2: a byte q decodes as (q / 255)^2 (A twice that), directions as q / 255.
class HopEvaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    makeSet(set, 4, 2);
    SceneIR::RangeSet ranges{};
    for (auto& range : ranges.ranges) range[1] = 1.0f;
    ranges.ranges[0][1] = 2.0f;
    set.rangeSets.assign(1, ranges);
    set.pairDescriptors.assign(set.links.size(), 0);
    set.reflectionData.clear();
    for (std::uint32_t p = 0; p < set.links.size(); ++p) setPair(p, 255, 255, 0);
    query.set = &set;
    query.snapshot = &scene;
    pair.listenerWorld[0] = 0.5f;
    pair.listenerWorld[1] = 1.0f;
    pair.listenerWorld[2] = 0.5f;
    pair.sourceWorld[0] = 2.5f;
    pair.sourceWorld[1] = 1.0f;
    pair.sourceWorld[2] = 0.5f;
    std::copy_n(pair.listenerWorld, 4, pair.listenerLocal);
  }
  void setPair(std::uint32_t p, std::uint8_t a, std::uint8_t e, std::uint8_t direction) {
    std::uint8_t* row = set.pairData.data() + p * set.pairRowBytes();
    for (int b = 0; b < 4; ++b) {
      row[b] = a;
      row[4 + b] = e;
    }
    for (int k = 0; k < 6; ++k) row[8 + k] = direction;
  }
  // One reflection of the pair p off a plane below its point with normal +y,
  // distance byte 128 (0.252), energy 1 in every band.
  void addReflection(std::uint32_t p) {
    set.pairDescriptors[p] = (1u << 28) | std::uint32_t(set.reflectionData.size() / set.reflectionRowBytes());
    const std::uint8_t record[8] = {255, 255, 255, 255, 0, 127, 0, 128};
    set.reflectionData.insert(set.reflectionData.end(), record, record + 8);
  }
  SceneIR set;
  kyxa::PropagationSnapshot scene;
  kyxa::SceneIRQuery query;
  kyxa::PairGeometry pair;
  kyxa::SourceGroup group;
  kyxa::LinkAccumulators out;
};

TEST_F(HopEvaluation, TheSamePointAddsItsOwnValues) {
  query.evaluateSamePoint(pair, group, 1, 0.5f, out);
  for (int b = 0; b < 4; ++b) {
    EXPECT_FLOAT_EQ(out.parameters[0][b], 1.0f);  // 0.5 x A = 2
    EXPECT_FLOAT_EQ(out.parameters[2][b], 0.5f);
    EXPECT_FLOAT_EQ(out.parameters[4][b], 0.5f * 0.28209478f);  // no directional weight at all
    for (int k = 5; k < 8; ++k) EXPECT_EQ(out.parameters[k][b], 0.0f);
  }
  EXPECT_EQ(out.reflections.size(), 0u);  // the pair holds no reflection
}

TEST_F(HopEvaluation, AReflectionComesFromTheListenersSideOfItsPlane) {
  addReflection(0);
  query.evaluateSamePoint(pair, group, 0, 0.5f, out);
  ASSERT_EQ(out.reflections.size(), 1u);
  // The plane y = 0.5 - 0.252 mirrors the source to y = 1 - 2 (1 - 0.248).
  const double p = (128.0 / 255) * (128.0 / 255), image = 1 - 2 * (1 - (0.5 - p));
  const double r2 = 4 + (image - 1) * (image - 1);
  const float* accumulator = out.reflections.accumulator(0);
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(accumulator[b], 0.5 / (M_PI * (r2 + 1)), 1e-6) << b;

  kyxa::LinkAccumulators behind;
  pair.listenerWorld[1] = 0.1f;  // below the plane
  query.evaluateSamePoint(pair, group, 0, 0.5f, behind);
  EXPECT_EQ(behind.reflections.size(), 0u);
}

TEST_F(HopEvaluation, AMovedSetReflectsAsItsPointsMoved) {
  addReflection(0);
  query.evaluateSamePoint(pair, group, 0, 1.0f, out);
  ASSERT_EQ(out.reflections.size(), 1u);
  const float* still = out.reflections.accumulator(0);

  const float moved[4][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {3, 10, -2}};  // a quarter turn about y and a shift
  set.setTransform(moved);
  auto place = [&](const float p[4], float outPoint[4]) {
    for (int c = 0; c < 3; ++c)
      outPoint[c] = p[0] * moved[0][c] + p[1] * moved[1][c] + p[2] * moved[2][c] + moved[3][c];
  };
  kyxa::PairGeometry shifted = pair;
  place(pair.listenerWorld, shifted.listenerWorld);
  place(pair.sourceWorld, shifted.sourceWorld);
  kyxa::LinkAccumulators again;
  query.evaluateSamePoint(shifted, group, 0, 1.0f, again);
  ASSERT_EQ(again.reflections.size(), 1u);
  const float* turned = again.reflections.accumulator(0);
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(turned[b], still[b], 1e-6f) << b;
}

TEST_F(HopEvaluation, AHopRatiosItsEnergyAgainstTheFarPoint) {
  query.diffraction = 1;
  setPair(4, 255, 64, 0);  // the self pair of point 2
  const kyxa::SceneIRHop hop{1, 2, 2};
  query.evaluateOneHop(pair, group, hop, 1.0f, out);
  const float far = (64.0f / 255) * (64.0f / 255);
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(out.transmission[b], 1.0f / far, 1e-3f) << b;

  setPair(4, 255, 0, 0);  // E of 0 at the far point: the ratio counts as 1
  kyxa::LinkAccumulators silent;
  query.evaluateOneHop(pair, group, hop, 1.0f, silent);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(silent.transmission[b], 1.0f) << b;
}

TEST_F(HopEvaluation, AChainOfEqualValuesStretchesOnlyA) {
  query.diffraction = 1;
  kyxa::math::RegionPath chain;
  ASSERT_TRUE(chain.append({0, 1, 0}));
  ASSERT_TRUE(chain.append({1, 2, 2}));  // the steps carry their pair indices
  query.evaluateChain(pair, chain, 1.0f, out);
  for (int b = 0; b < 4; ++b) {
    EXPECT_NEAR(out.parameters[0][b], 2.0f * (1.0f + 2.0f / 110.0f), 1e-4f) << b;
    EXPECT_FLOAT_EQ(out.parameters[2][b], 1.0f);
    EXPECT_FLOAT_EQ(out.transmission[b], 1.0f);
  }
}

// The group's reverberation values and early reflections after its links.
TEST_F(HopEvaluation, FinishingAGroupWritesFirstThenSmooths) {
  addReflection(0);
  query.parameterSmoothing = 0.5f;
  query.evaluateSamePoint(pair, group, 0, 2.0f, out);  // weight 2: A 4, E 2
  query.finishGroup(group, 2.0f, out);
  ASSERT_EQ(group.sceneIRReverb.size(), 1u);
  const kyxa::LateReverbParameters& reverb = group.sceneIRReverb[0];
  for (int b = 0; b < 4; ++b) {
    EXPECT_FLOAT_EQ(reverb.decay[b], 2.0f);  // the first use writes the targets
    EXPECT_FLOAT_EQ(reverb.energy[b], 1.0f);
    EXPECT_FLOAT_EQ(reverb.energyScale[b], 1.0f);
    EXPECT_EQ(reverb.decayOffset[b], 0.0f);
  }
  EXPECT_EQ(group.response.pathMap.size(), 1u);
  EXPECT_EQ(group.response.pathMap.loudestKept, 1u);

  kyxa::LinkAccumulators none;
  query.reflectionBlend = 0.25f;
  query.finishGroup(group, 0.0f, none);  // no links: E and the directions fade, A stays
  for (int b = 0; b < 4; ++b) {
    EXPECT_FLOAT_EQ(reverb.decay[b], 2.0f);
    EXPECT_FLOAT_EQ(reverb.energy[b], 0.5f);
    EXPECT_FLOAT_EQ(reverb.direction[0][b], 0.5f * 0.28209478f);
  }
  const kyxa::PathEnergyMap& map = group.response.pathMap;
  ASSERT_EQ(map.size(), 1u);
  const double p = (128.0 / 255) * (128.0 / 255), image = 1 - 2 * (1 - (0.5 - p));
  const double energy = 1 / (M_PI * (4 + (image - 1) * (image - 1) + 1));
  EXPECT_NEAR(map.accumulator(0)[0], 0.75 * energy, 1e-6);  // faded by the blend

  query.reflectionBlend = 1.0f;
  query.finishGroup(group, 0.0f, none);
  EXPECT_EQ(map.size(), 0u);  // without smoothing the old reflections go at once
}

TEST(FirstOrderRotation, TurnsTheHopDirectionTowardsTheListener) {
  SceneIR set;  // identity transform
  const float a[4] = {0, 0, 0, 0}, b[4] = {1, 0, 0, 0}, listener[4] = {0, 2, 0, 0};
  float sh1[4] = {0.28f, 0, 0, 0.4f};  // pointing along +x, from a to b
  kyxa::rotateFirstOrder(a, b, listener, set, sh1);
  EXPECT_FLOAT_EQ(sh1[0], 0.28f);
  EXPECT_NEAR(sh1[1], 0.4f, 1e-6f);  // now along +y
  EXPECT_NEAR(sh1[3], 0.0f, 1e-6f);
  float straight[4] = {0.28f, 0.1f, 0.2f, 0.3f};
  const float ahead[4] = {5, 0, 0, 0};
  kyxa::rotateFirstOrder(a, b, ahead, set, straight);  // already pointing there
  EXPECT_NEAR(straight[1], 0.1f, 1e-6f);
  EXPECT_NEAR(straight[2], 0.2f, 1e-6f);
  EXPECT_NEAR(straight[3], 0.3f, 1e-6f);
}

}  // namespace
