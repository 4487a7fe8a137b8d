// Which scene impulse-response sets an update searches, the merged set and when it
// is rebuilt, the query's settings and the choice of set points around a box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "geometric_data/scene_ir_fixtures.h"
#include "mesh_simplification/regions/point_pair_path_cache.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_query.h"
#include "propagation/scene_ir/scene_ir_sets.h"
#include "scene_ir/wall.h"

namespace {

using kyxa::SceneIR;

constexpr std::uint32_t kOn = kyxa::kSceneIRPropagation;

// The count returned is what says whether sets may be searched, since with the flag off it is 0
// while the list still holds three entries. With the flag on, count and list length agree.
TEST(SceneIRSets, ValidationKeepsTheSearchableSets) {
  SceneIR first, disabled, last, fiveBands, placedOnly, otherOrder;
  makeSet(first, 4, 1);
  makeSet(disabled, 4, 1);
  disabled.enabled = 0;
  makeSet(last, 4, 1);
  makeSet(fiveBands, 4, 1, 2, 5);
  makeSet(placedOnly, 4, 0);
  makeSet(otherOrder, 4, 1, 2, 4, 2);

  std::vector<SceneIR*> list{&first, &disabled, &last};
  EXPECT_EQ(kyxa::validateSceneIRs(list, 0, 4, 1), 0u);  // off: the list is left alone
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(kyxa::validateSceneIRs(list, kOn, 4, 1), 2u);
  EXPECT_EQ(list, (std::vector<SceneIR*>{&first, &last}));  // the last moved into the gap

  // Each refused entry stands ahead of a good one, so whatever moves into the emptied slot must
  // still be examined and kept. The cast gives the braced list a single element type; a bare
  // nullptr beside SceneIR pointers would not compile.
  for (SceneIR* refused : {&fiveBands, &placedOnly, &otherOrder, static_cast<SceneIR*>(nullptr)}) {
    std::vector<SceneIR*> one{refused, &first};
    EXPECT_EQ(kyxa::validateSceneIRs(one, kOn, 4, 1), 1u);
    EXPECT_EQ(one, std::vector<SceneIR*>{&first});
  }
}

TEST(SceneIRSets, EveryUpdateTakesTheScenesUsableSets) {
  kyxa::GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioSceneIR_ good, fiveBands;
  makeSet(good, 4, 1);
  makeSet(fiveBands, 4, 1, 2, 5);
  // The unusable set comes first, so an update that simply took the first entry would fail here.
  scene->impulseResponses = {&fiveBands, &good};
  kyxAudioContextFlags flags = 0;
  context.getFlags(&flags);
  // Or-ing into the flags read back leaves the context's other settings as they were.
  context.setFlags(flags | kOn);
  ASSERT_TRUE(context.updateScene(0.05, scene));
  const kyxa::SceneIRSets& sets = scene->update.propagation.sceneIRs;
  EXPECT_EQ(sets.publish, std::vector<SceneIR*>{&good});
  EXPECT_EQ(sets.update, std::vector<SceneIR*>{&good});
  // The list points at locals of this test, so it is emptied before the scene is destroyed.
  scene->impulseResponses.clear();
  context.destroyScene(scene);
}

class MergedSet : public ::testing::Test {
 protected:
  void SetUp() override {
    makeSet(a, 4, 1);
    makeSet(b, 3, 1);
    float moved[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 5, 0}};
    b.setTransform(moved);
    sets.update = {&a, &b};
  }
  // The merged set's change count, which every merge raises.
  std::uint64_t merges() const { return sets.merged ? sets.merged->changeCount : 0; }

  SceneIR a, b;
  // Holds plain pointers to a and b. Being declared after them, it is destroyed before them.
  kyxa::SceneIRSets sets;
};

// An empty list gives false, nothing to search. A single set gives true without building a merged
// copy, so a true result does not imply that sets.merged exists.
TEST_F(MergedSet, OneSetIsSearchedAsItIs) {
  kyxa::SceneIRSets none;
  EXPECT_FALSE(kyxa::mergeSceneIRs(none, 1.0f));
  sets.update = {&a};
  EXPECT_TRUE(kyxa::mergeSceneIRs(sets, 1.0f));
  EXPECT_EQ(sets.merged, nullptr);
}

TEST_F(MergedSet, RebuildsOnlyWhenASetChanged) {
  ASSERT_TRUE(kyxa::mergeSceneIRs(sets, 1.0f));
  ASSERT_NE(sets.merged, nullptr);
  EXPECT_EQ(sets.merged->points.size(), 7u);
  // The change count is compared rather than the pointer, because a rebuild may reuse the same
  // object.
  const std::uint64_t first = merges();
  ASSERT_TRUE(kyxa::mergeSceneIRs(sets, 1.0f));
  EXPECT_EQ(merges(), first);  // nothing changed

  float moved[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 9, 0}};
  b.setTransform(moved);
  ASSERT_TRUE(kyxa::mergeSceneIRs(sets, 1.0f));
  EXPECT_GT(merges(), first);

  // Read again in place: same address, enabled byte and transform, new contents.
  const std::uint64_t second = merges();
  makeSet(a, 6, 1);
  ASSERT_TRUE(kyxa::mergeSceneIRs(sets, 1.0f));
  EXPECT_GT(merges(), second);
  EXPECT_EQ(sets.merged->points.size(), 9u);
}

TEST_F(MergedSet, SetsWithOtherBandTablesAreNotMerged) {
  makeSet(b, 3, 1, 2, 3);
  EXPECT_FALSE(kyxa::mergeSceneIRs(sets, 1.0f));
  // A refused merge must not be remembered as up to date, or this second call with unchanged sets
  // would report success.
  EXPECT_FALSE(kyxa::mergeSceneIRs(sets, 1.0f));  // and stay refused at the next update
  // The refusal is not permanent either: refilling b at the same address with a matching table
  // lets the next call merge.
  makeSet(b, 3, 1);
  EXPECT_TRUE(kyxa::mergeSceneIRs(sets, 1.0f));
}

TEST(SceneIRQuery, SettingsFollowTheFlagsAndTheUnits) {
  SceneIR one, two;
  kyxa::SceneIRSets sets;
  // The two lists hold different sets, so the pointer in q.set tells which list the pass read.
  sets.update = {&one};
  sets.publish = {&two};
  kyxa::PointPairPathCache pairs;
  kyxa::PointPairPathCache* cache = &pairs;
  kyxa::SceneIRQuerySettings settings;
  settings.unitsPerMetre = 100.0f;
  kyxa::SceneIRQuery q;
  kyxa::prepareSceneIRQuery(sets, nullptr, cache, settings, 0.05f, true, q);
  EXPECT_EQ(q.set, &one);
  EXPECT_EQ(q.queryCache, cache);
  // At 100 units per metre, 30000 units are 300 m and the 500 of the margin are 5 m.
  EXPECT_FLOAT_EQ(q.farDistance, 30000.0f);
  EXPECT_FLOAT_EQ(q.searchMargin, 500.0f);
  EXPECT_FLOAT_EQ(q.rayOffset, 0.01f);
  EXPECT_EQ(q.diffraction, 0);
  for (float factor : {q.directionSmoothing, q.reflectionBlend, q.parameterSmoothing}) EXPECT_EQ(factor, 1.0f);

  settings.flags = 0x80 | 0x1000;
  // The same q is filled again, so every field must be written on each call; the cache pointer
  // left by the update pass has to become null here.
  kyxa::prepareSceneIRQuery(sets, nullptr, cache, settings, 0.05f, false, q);
  EXPECT_EQ(q.set, &two);  // a publish pass takes the publish list's set
  EXPECT_EQ(q.queryCache, nullptr);
  EXPECT_EQ(q.diffraction, 1);
  EXPECT_FLOAT_EQ(q.directionSmoothing, 1.0f);
  EXPECT_NEAR(q.reflectionBlend, 0.891f, 1e-3f);
  EXPECT_NEAR(q.parameterSmoothing, 0.1423f, 1e-4f);
  // A settle time of zero must give exactly 1, the value the factor also has with no flags set;
  // EXPECT_EQ would reject a NaN as well.
  settings.settleTime = 0.0f;
  kyxa::prepareSceneIRQuery(sets, nullptr, cache, settings, 0.05f, false, q);
  EXPECT_EQ(q.parameterSmoothing, 1.0f);

  sets.update.push_back(&two);
  // An empty set is enough, as only the choice of pointer is tested and nothing is looked up.
  sets.merged = std::make_unique<SceneIR>();
  kyxa::prepareSceneIRQuery(sets, nullptr, cache, settings, 0.05f, true, q);
  EXPECT_EQ(q.set, sets.merged.get());
}

// Ten unit points in a row along x (probes at x + 0.5, 0.5, 0.5), each linked to the next.
class PointSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    makeSet(set, 10, 1);
    query.set = &set;
    query.snapshot = &scene;
  }
  // The caster keeps the address of the fixture's wall. Until this is called the snapshot has no
  // caster and no point is hidden.
  void addWall(float x) {
    wall.position = x;
    scene.caster = {Wall::cast, &wall};
  }
  // Asks for at most three points. The points and scratch members are reused, so a second call
  // starts with the first one's leftovers and a test must copy points to compare runs.
  bool select(const float lo[3], const float hi[3], bool refine = false) {
    return query.selectPoints(lo, hi, 3, refine, points, scratch);
  }

  SceneIR set;
  kyxa::PropagationSnapshot scene;
  kyxa::SceneIRQuery query;
  kyxa::WeightedIndexList points;
  kyxa::PointSelectionScratch scratch;
  Wall wall{0.0f};
};

TEST_F(PointSelection, TheNearestVisiblePointsWin) {
  const float lo[3] = {0, 0, 0}, hi[3] = {6, 1, 1};  // centre x = 3
  ASSERT_TRUE(select(lo, hi));
  ASSERT_EQ(points.size(), 3u);
  // Weights are 1 / (1 + d²): 0.5 away gives 1 / 1.25 = 0.8. Points 2 and 3 tie, as do 1 and 4 for
  // third place, so indices are not checked until the wall breaks the ties.
  EXPECT_EQ(points[0].weight, 0.8f);  // points 2 and 3 lie 0.5 away
  EXPECT_EQ(points[1].weight, 0.8f);

  addWall(3.2f);  // hides points 3 and above
  ASSERT_TRUE(select(lo, hi));
  const std::uint32_t expected[3] = {2, 1, 0};
  // From the centre at x = 3, points 2, 1 and 0 lie 0.5, 1.5 and 2.5 away, giving 1 / 1.25, 1 /
  // 3.25 and 1 / 7.25.
  const float weights[3] = {0.8f, 1 / 3.25f, 1 / 7.25f};
  ASSERT_EQ(points.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(points[std::size_t(i)].index, expected[i]);
    EXPECT_FLOAT_EQ(points[std::size_t(i)].weight, weights[i]);
  }
}

TEST_F(PointSelection, AMovedSetSelectsAsItsPointsMoved) {
  const float lo[3] = {0.2f, 0.2f, 0.2f}, hi[3] = {5.8f, 0.8f, 0.8f};
  ASSERT_TRUE(select(lo, hi));
  const kyxa::WeightedIndexList still = points;
  float moved[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, -4, 2}};  // a quarter turn and a shift
  set.setTransform(moved);
  // The first three rows are the images of the axes, the fourth the origin, so (x, y, z) goes to
  // (10 - y, x - 4, z + 2). The y range 0.2 to 0.8 becomes x from 9.2 to 9.8, its ends swapped by
  // the sign.
  const float movedLo[3] = {10 - 0.8f, 0.2f - 4, 2.2f}, movedHi[3] = {10 - 0.2f, 5.8f - 4, 2.8f};
  ASSERT_TRUE(select(movedLo, movedHi));
  ASSERT_EQ(points.size(), still.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].index, still[i].index);
    EXPECT_NEAR(points[i].weight, still[i].weight, 1e-5f);
  }
}

TEST_F(PointSelection, AnEmptyBoxGrowsUntilItFindsPoints) {
  // The box ends at x = -2.8 and the nearest point is at 0.5, so none lies inside.
  const float lo[3] = {-3, 0.4f, 0.4f}, hi[3] = {-2.8f, 0.6f, 0.6f};
  ASSERT_TRUE(select(lo, hi));
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points[0].index, 0u);
}

TEST_F(PointSelection, PointsBehindEverySampledSurfaceAreNotChosen) {
  // The box is the one that finds point 0 in the test above; only the wall makes this selection
  // fail.
  addWall(-1.0f);  // between the box and every point
  const float lo[3] = {-3, 0.4f, 0.4f}, hi[3] = {-2.8f, 0.6f, 0.6f};
  EXPECT_FALSE(select(lo, hi));
}

TEST_F(PointSelection, RefinedSelectionsRepeat) {
  addWall(4.2f);
  const float lo[3] = {1.2f, 0.2f, 0.2f}, hi[3] = {1.8f, 0.8f, 0.8f};
  ASSERT_TRUE(select(lo, hi, true));
  const kyxa::WeightedIndexList first = points;
  ASSERT_TRUE(select(lo, hi, true));
  ASSERT_EQ(points.size(), first.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].index, first[i].index);
    // Weights are compared exactly: the refinement's rays must be the same in each run and owe
    // nothing to what scratch held before.
    EXPECT_EQ(points[i].weight, first[i].weight);
  }
  // The surface rays of the refinement see the wall; every point lies on its open side.
  for (const kyxa::WeightedIndex& p : points) EXPECT_GT(p.weight, 0.0f);
}

TEST(SurfaceHits, RaysFacingAWallHitIt) {
  Wall wall{1.0f};
  kyxa::PropagationSnapshot scene;
  scene.caster = {Wall::cast, &wall};
  std::vector<float> hits;
  const float origin[4] = {0, 0, 0, 0};
  const std::uint32_t count = kyxa::sampleSurfaceHits(scene, origin, 40, 42, 0.001f, hits);
  // About half of evenly spread directions face the wall, some 20 of 40; the bounds are loose so
  // that they do not depend on the exact directions.
  EXPECT_GT(count, 5u);
  EXPECT_LT(count, 35u);
  for (std::uint32_t h = 0; h < count; ++h) {
    // A hit takes eight floats, with the position's x at 0 and the normal's x at 4. The position
    // lies on the wall itself, without the 0.001 offset.
    EXPECT_FLOAT_EQ(hits[8 * h], 1.0f);
    EXPECT_FLOAT_EQ(hits[8 * h + 4], -1.0f);  // the unit normal turned to the origin
  }
  std::vector<float> again;
  EXPECT_EQ(kyxa::sampleSurfaceHits(scene, origin, 40, 42, 0.001f, again), count);
  // Only the first 8 * count floats are compared, since the returned count, not the vector's size,
  // tells how many hits there are.
  EXPECT_EQ(std::vector<float>(again.begin(), again.begin() + 8 * count),
            std::vector<float>(hits.begin(), hits.begin() + 8 * count));
}

}  // namespace
