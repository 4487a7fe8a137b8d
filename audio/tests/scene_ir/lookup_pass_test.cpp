// The scene impulse-response lookup of a listener's groups over the hand-built set:
// which links it takes, what the groups receive and when the stage stands aside.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh_simplification/regions/point_pair_path_cache.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_sets.h"
#include "propagation/scene_ir/scene_ir_stage.h"
#include "propagation/source_group.h"
#include "scene_ir/lookup_set.h"
#include "scene_ir/wall.h"

namespace {

using kyxa::SceneIR;

// A listener in cell (1, 0, 0) of a 6 x 1 x 1 row and one group whose source sits in
// cell (4, 0, 0), in a free field.
class LookupPass : public ::testing::Test {
 protected:
  void SetUp() override {
    makeLookupSet(set, 6, 1, 1);
    snapshot.listeners.resize(1);
    snapshot.virtualSources.resize(1);
    snapshot.activeGroups = {&group};
    place(snapshot.listeners[0], 1.5f);
    place(snapshot.virtualSources[0], 4.5f);
    snapshot.listeners[0].virtualSourceCount = 1;
    query.set = &set;
    query.snapshot = &snapshot;
    query.searchMargin = 0.0f;
    query.pointLimit = 1;
  }
  static void place(kyxa::PointEntry& entry, float x) {
    const float lo[4] = {x - 0.1f, 0.4f, 0.4f, 0}, hi[4] = {x + 0.1f, 0.6f, 0.6f, 0};
    std::copy_n(lo, 4, entry.boundsMin);
    std::copy_n(hi, 4, entry.boundsMax);
    entry.flags = 8;
  }
  // The first band of the reverberation record's decay (0), energy (2) or direction
  // rows (4 to 7), as the lookup's accumulator slots number them.
  static float value(const kyxa::SourceGroup& g, int slot) {
    const kyxa::LateReverbParameters& r = g.sceneIRReverb[0];
    return slot == 0 ? r.decay[0] : slot == 2 ? r.energy[0] : r.direction[slot - 4][0];
  }
  float value(int slot) const { return value(group, slot); }
  // Turns and moves the set, (x, y, z) -> (5 - y, 5 + x, 5 + z), and the listener and
  // the source with it.
  void moveSet() {
    const float moved[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 5, 5}};
    set.setTransform(moved);
    for (kyxa::PointEntry* entry : {static_cast<kyxa::PointEntry*>(&snapshot.listeners[0]),
                                    static_cast<kyxa::PointEntry*>(&snapshot.virtualSources[0])}) {
      const float x0 = entry->boundsMin[0], x1 = entry->boundsMax[0];
      const float lo[4] = {5 - 0.6f, 5 + x0, 5.4f, 0}, hi[4] = {5 - 0.4f, 5 + x1, 5.6f, 0};
      std::copy_n(lo, 4, entry->boundsMin);
      std::copy_n(hi, 4, entry->boundsMax);
    }
  }

  SceneIR set;
  kyxa::PropagationSnapshot snapshot;
  kyxa::SourceGroup group;
  kyxa::SceneIRQuery query;
  kyxa::SceneIRScratch scratch;
  kyxa::PointPairPathCache cache;
};

TEST_F(LookupPass, AChainThroughThePointGraphFillsTheGroup) {
  query.queryCache = &cache;
  query.propagateAll(scratch);
  ASSERT_EQ(group.sceneIRReverb.size(), 1u);
  // Three hops of equal links: the source end's A (2) outweighs every blend with a
  // link's (1.24) and is stretched by the chain's 3 m; E is the end's (1) times the
  // three ratios of a link's E to the self value it meets (0.252 / 1 each).
  const float e = (128.0f / 255) * (128.0f / 255);
  EXPECT_NEAR(value(0), 2.0f * (1 + 3.0f / 110), 1e-4f);
  EXPECT_NEAR(value(2), e * e * e, 1e-5f);
  EXPECT_EQ(cache.size(), 1u);  // the chain is kept for the next update
  EXPECT_EQ(group.response.pathMap.size(), 0u);  // reflections come only with same-point and one-hop links
}

TEST_F(LookupPass, SamePointLinksCarryTheReflections) {
  place(snapshot.virtualSources[0], 1.6f);
  query.propagateAll(scratch);
  EXPECT_FLOAT_EQ(value(0), 2.0f);
  EXPECT_FLOAT_EQ(value(2), 1.0f);
  EXPECT_EQ(group.response.pathMap.size(), 1u);
}

TEST_F(LookupPass, WithoutTheFlagOrAPathTheGroupFades) {
  kyxa::PointPairPathCache none;
  none.storeNoPath(1, 4, 0);
  query.queryCache = &none;
  query.propagateAll(scratch);  // the cached finding stands: no search, no link
  EXPECT_EQ(value(2), 0.0f);
  EXPECT_EQ(none.size(), 1u);

  query.queryCache = nullptr;
  query.propagateAll(scratch);
  EXPECT_GT(value(2), 0.0f);
  snapshot.listeners[0].flags = 0;
  query.propagateAll(scratch);
  EXPECT_EQ(value(2), 0.0f);  // parameter smoothing 1: straight to the target
}

TEST_F(LookupPass, AMovedSetGivesTheSameValuesAsItsPointsMoved) {
  query.propagateAll(scratch);
  const float still[3] = {value(0), value(2), value(4)};
  moveSet();
  kyxa::SourceGroup other;
  snapshot.activeGroups = {&other};
  query.propagateAll(scratch);
  ASSERT_EQ(other.sceneIRReverb.size(), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(value(other, i == 0 ? 0 : 2 * i), still[i], 1e-5f) << i;
}

TEST_F(LookupPass, TheStageStandsAsideWithoutPropagationOrAMergeableList) {
  kyxa::SceneIRSets sets;
  sets.update = {&set};
  kyxa::SceneIRQuerySettings settings;
  group.response.pathMap.accumulate({{1, 1, 1, 1}, 1, 0, 0, 0, 5}, 0, 0, 1);
  kyxa::traceSceneIRs(sets, snapshot, cache, settings, 0.05f, scratch);  // flag 0x2 clear
  EXPECT_EQ(group.response.pathMap.size(), 0u);
  EXPECT_EQ(group.sceneIRReverb.size(), 0u);

  settings.flags = 0x2;
  kyxa::traceSceneIRs(sets, snapshot, cache, settings, 0.05f, scratch);
  EXPECT_EQ(group.sceneIRReverb.size(), 1u);

  SceneIR threeBands;
  makeLookupSet(threeBands, 2, 1, 1);
  threeBands.bands.pop_back();
  sets.update.push_back(&threeBands);
  group.response.pathMap.accumulate({{1, 1, 1, 1}, 1, 0, 0, 0, 5}, 0, 0, 1);
  kyxa::traceSceneIRs(sets, snapshot, cache, settings, 0.05f, scratch);
  EXPECT_EQ(group.response.pathMap.size(), 0u);  // the sets cannot be merged: responses reset
}

// The direct sound the chains estimate, with diffraction on, in air of 343 m/s.
class SetDirectSound : public LookupPass {
 protected:
  void SetUp() override {
    LookupPass::SetUp();
    air.energyScale = 1.0f;
    air.secondsPerMetre = 1.0f / 343.0f;
    for (int b = 0; b < 4; ++b) air.wavelength[b] = 343.0f / (100.0f * float(1 << (2 * b)));
    snapshot.medium = &air;
    query.diffraction = 1;
  }
  double bandEnergy(const kyxa::SourceGroup& g, int b) const { return g.earlyPath.bin(0)[b]; }

  kyxa::PropagationMedium air;
};

// A wall's top edge across x = 3, 2 m up, in the row's diffraction graph: every
// point links to it, and it links to the points on either side.
void addJamb(SceneIR& set) {
  set.edgeNodes.assign(set.points.size() + 1, kyxa::SceneDiffractionEdge{});
  set.edgeLinks.clear();
  const std::uint32_t edge = std::uint32_t(set.points.size());
  for (std::uint32_t i = 0; i < edge; ++i) {
    kyxa::SceneDiffractionEdge& v = set.edgeNodes[i];
    std::copy_n(set.points[i].centre, 3, v.start);
    std::copy_n(set.points[i].centre, 3, v.end);
    v.listStart = std::uint32_t(set.edgeLinks.size());
    v.sideACount = 1;
    set.edgeLinks.push_back(edge);
  }
  kyxa::SceneDiffractionEdge& top = set.edgeNodes[edge];
  const float a[4] = {3, 2, -1, 0}, b[4] = {3, 2, 2, 0}, n0[4] = {-1, 0, 0, 0}, n1[4] = {1, 0, 0, 0};
  std::copy_n(a, 4, top.start);
  std::copy_n(b, 4, top.end);
  std::copy_n(n0, 4, top.normalA);
  std::copy_n(n1, 4, top.normalB);
  top.direction[2] = 1.0f;
  top.length = 3.0f;
  top.listStart = std::uint32_t(set.edgeLinks.size());
  for (std::uint32_t i = 0; i < edge; ++i) {
    (set.points[i].centre[0] < 3.0f ? top.sideACount : top.sideBCount) += 1;
    set.edgeLinks.push_back(i);
  }
}

TEST_F(SetDirectSound, TheGraphPathBendsOverTheJamb) {
  addJamb(set);
  query.propagateAll(scratch);
  const kyxa::DirectResponse& direct = group.earlyPath;
  ASSERT_EQ(direct.binCount, 1u);
  EXPECT_FLOAT_EQ(direct.minimumPathLength, 3.0f);  // the straight line's
  // Over the apex (3, 2, 0.5): a right-angled corner halves the energy, and the
  // 1.243 m detour costs 4.5 dB per wavelength.
  const double detour = 2 * std::sqrt(4.5) - 3;
  for (int b = 0; b < 4; ++b) {
    const double g = std::pow(10.0, -4.5 * detour / (20 * air.wavelength[b]));
    EXPECT_NEAR(bandEnergy(group, b) / (0.5 * g * g / (4 * M_PI * 10)), 1.0, 1e-4) << b;
    // Heard from the apex, up and along +x: Y1 (y) and Y3 (x) alike.
    EXPECT_NEAR(direct.bin(0)[4 + 4 * 1 + b], 0.48860252f * std::sqrt(0.5f), 1e-5f) << b;
    EXPECT_NEAR(direct.bin(0)[4 + 4 * 3 + b], 0.48860252f * std::sqrt(0.5f), 1e-5f) << b;
  }
}

TEST_F(SetDirectSound, ABlockedJambFallsBackToThePointChains) {
  Wall wall{2.0f};  // between the listener and the jamb
  snapshot.caster = {Wall::cast, &wall};
  query.propagateAll(scratch);
  ASSERT_EQ(group.earlyPath.binCount, 1u);
  std::vector<float> chains(group.earlyPath.bin(0), group.earlyPath.bin(0) + 4 * 17);
  addJamb(set);
  kyxa::SourceGroup other;
  snapshot.activeGroups = {&other};
  query.propagateAll(scratch);
  ASSERT_EQ(other.earlyPath.binCount, 1u);
  for (int k = 0; k < 4 * 17; ++k) EXPECT_EQ(other.earlyPath.bin(0)[k], chains[k]) << k;
}

TEST_F(SetDirectSound, AMovedSetBendsAsItsPointsMoved) {
  addJamb(set);
  query.propagateAll(scratch);
  std::vector<float> still(group.earlyPath.bin(0), group.earlyPath.bin(0) + 4 * 17);
  moveSet();
  kyxa::SourceGroup moved, blocked, chains;
  snapshot.activeGroups = {&moved};
  query.propagateAll(scratch);
  ASSERT_EQ(moved.earlyPath.binCount, 1u);
  const float* bin = moved.earlyPath.bin(0);
  for (int b = 0; b < 4; ++b) {
    EXPECT_NEAR(bin[b] / still[b], 1.0f, 1e-4f) << b;
    // The apex now lies along (-1, 1, 0) from the listener: Y1 (y) and Y3 (x) apart.
    EXPECT_NEAR(bin[4 + 4 * 1 + b], 0.48860252f * std::sqrt(0.5f), 1e-5f) << b;
    EXPECT_NEAR(bin[4 + 4 * 3 + b], -0.48860252f * std::sqrt(0.5f), 1e-5f) << b;
  }
  // A wall across world x = 4 (the set's y = 1) hides the jamb from both ends.
  Wall wall{4.0f};
  snapshot.caster = {Wall::cast, &wall};
  snapshot.activeGroups = {&blocked};
  query.propagateAll(scratch);
  set.edgeNodes.clear();
  snapshot.activeGroups = {&chains};
  query.propagateAll(scratch);
  ASSERT_EQ(blocked.earlyPath.binCount, 1u);
  ASSERT_EQ(chains.earlyPath.binCount, 1u);
  EXPECT_NE(blocked.earlyPath.bin(0)[0], bin[0]);  // no longer over the jamb
  for (int k = 0; k < 4 * 17; ++k) EXPECT_EQ(blocked.earlyPath.bin(0)[k], chains.earlyPath.bin(0)[k]) << k;
}

TEST_F(SetDirectSound, AChainAlongTheLineGivesItsRatioOfTheFreeField) {
  query.propagateAll(scratch);
  const kyxa::DirectResponse& direct = group.earlyPath;
  ASSERT_EQ(direct.binCount, 1u);
  EXPECT_EQ(direct.flags, kyxa::DirectResponse::kAroundObstacles);
  EXPECT_FLOAT_EQ(direct.minimumPathLength, 3.0f);
  EXPECT_FLOAT_EQ(direct.minimumDelay, 3.0f / 343.0f);
  const float e = (128.0f / 255) * (128.0f / 255);
  for (int b = 0; b < 4; ++b) {
    EXPECT_NEAR(bandEnergy(group, b), e * e * e / (4 * M_PI * 10), 1e-6) << b;
    EXPECT_NEAR(direct.bin(0)[4 + 4 * 3 + b], 0.48860252f, 1e-5f) << b;  // Y3: from +x, where the source is
  }
}

TEST_F(SetDirectSound, SamePointLinksAloneLeaveNothingToBend) {
  place(snapshot.virtualSources[0], 1.6f);
  query.propagateAll(scratch);
  ASSERT_EQ(group.earlyPath.binCount, 1u);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(bandEnergy(group, b), 0.0) << b;
}

TEST_F(SetDirectSound, AFullyOpenPairHearsTheStraightLine) {
  kyxa::PairGeometry pair;
  pair.sourceWorld[0] = 3.0f;
  pair.openWeight = 1.0f;
  pair.fallbackDistance = 7.0f;  // a long detour, outweighed by the open links
  const float transmission[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  kyxa::DirectResponse free, thinned;
  query.computeDirectSound(snapshot.listeners[0], snapshot.virtualSources[0], pair, transmission, {}, free);
  Wall wall{1.5f};  // met from both ends: no thickness, counted as 0.1 m
  snapshot.caster = {Wall::cast, &wall};
  query.computeDirectSound(snapshot.listeners[0], snapshot.virtualSources[0], pair, transmission, {}, thinned);
  for (int b = 0; b < 4; ++b) {
    const double line = 1 / (4 * M_PI * 10);
    EXPECT_NEAR(free.bin(0)[b], line, 1e-7) << b;
    const double t = std::pow(10.0, -3 * 0.1 / (20 * air.wavelength[b]));
    EXPECT_NEAR(thinned.bin(0)[b], line * t * t, 1e-7) << b;
    EXPECT_NEAR(free.bin(0)[4 + 4 * 3 + b] / free.bin(0)[b], 0.48860252f, 1e-5f) << b;  // along the line, +x
  }
}

}  // namespace
