/*
 * Checks how a cluster set shares late-reverb clusters among render pairs. Each pair holds a link;
 * assign hands in the pair's decay, energy and direction and chooses the link's cluster, and
 * releaseLink takes the link's use of it away again. The tests follow cluster indices and user
 * counts, and call process only to let clusters without users go idle, not to judge the sound.
 */
#include <gtest/gtest.h>

#include "platform/sample_buffer.h"
#include "rendering/reverb_clusters.h"

namespace {

// A pair's late-reverb values: one decay and energy in every band, coming from all
// around (W only).
struct PairValues {
  float decay[4];
  float energy[4] = {1, 1, 1, 1};
  float direction[4][4] = {{1, 1, 1, 1}, {}, {}, {}};
  explicit PairValues(float time) { std::fill(decay, decay + 4, time); }
};

struct ReverbClusters : ::testing::Test {
  kyxa::ReverbClusterSet set;

  std::uint32_t link() { return set.acquireLink(nullptr); }
  // Read only after a successful assign in these tests. The index is signed, while slot lookups
  // take an unsigned one, hence the casts at the callers.
  std::int64_t clusterOf(std::uint32_t index) { return set.links.slot(index)->cluster; }
  bool assign(std::uint32_t index, float time) {
    const PairValues values(time);
    return set.assign(index, values.decay, values.energy, values.direction);
  }
};

TEST_F(ReverbClusters, WithoutClusteringEveryPairHasItsOwn) {
  set.clustering = 0;
  const std::uint32_t a = link(), b = link();
  ASSERT_TRUE(assign(a, 1.0f));
  ASSERT_TRUE(assign(b, 1.0f));
  EXPECT_NE(clusterOf(a), clusterOf(b));
  EXPECT_EQ(set.clusters.slot(std::uint32_t(clusterOf(a)))->accumulator.meanDecay[0], 1.0f);
  // Assigning the same link again updates its cluster in place: the mean becomes 2.0, not an
  // average of 1.0 and 2.0.
  const std::int64_t kept = clusterOf(a);
  ASSERT_TRUE(assign(a, 2.0f));
  EXPECT_EQ(clusterOf(a), kept);
  EXPECT_EQ(set.clusters.slot(std::uint32_t(kept))->accumulator.meanDecay[0], 2.0f);
}

TEST_F(ReverbClusters, SimilarPairsShareAndDifferentOnesSplitUpToTheLimit) {
  const std::uint32_t a = link(), b = link(), c = link(), d = link();
  ASSERT_TRUE(assign(a, 1.0f));
  ASSERT_TRUE(assign(b, 1.02f));  // within the threshold: shares
  EXPECT_EQ(clusterOf(a), clusterOf(b));
  EXPECT_EQ(set.clusters.slot(std::uint32_t(clusterOf(a)))->users, 2u);
  ASSERT_TRUE(assign(c, 3.0f));  // far off: a cluster of its own
  EXPECT_NE(clusterOf(c), clusterOf(a));
  // Both clusters are taken, at about 1 and at 3. A decay of 6 lies closer to 3, so d joins c.
  ASSERT_TRUE(assign(d, 6.0f));  // the limit of 2 is reached: the nearest one
  EXPECT_EQ(clusterOf(d), clusterOf(c));
  EXPECT_EQ(set.clustersInUse(), 2u);

  const std::int64_t shared = clusterOf(a);
  for (int update = 0; update < 3; ++update) {  // staying within the threshold: never moved
    // Raised by hand, so that each assignment counts as belonging to a later update.
    ++set.updateStamp;
    ASSERT_TRUE(assign(a, 1.01f));
    EXPECT_EQ(clusterOf(a), shared);
  }
}

TEST_F(ReverbClusters, OneClusterTakesEveryPairAndIdlesWhenTheyAreGone) {
  set.maxClusters = 1;
  const std::uint32_t a = link(), b = link();
  ASSERT_TRUE(assign(a, 0.3f));
  ASSERT_TRUE(assign(b, 5.0f));
  EXPECT_EQ(clusterOf(a), clusterOf(b));
  // Kept aside because the links that lead to this cluster are released below.
  const auto cluster = std::uint32_t(clusterOf(a));
  kyxa::SampleBuffer output;
  ASSERT_TRUE(output.resize(4, 256));
  set.releaseLink(a);
  set.process(output, 256);
  EXPECT_EQ(set.clusters.slot(cluster)->active, 1u);
  set.releaseLink(b);
  // A cluster goes idle in process, once its last user has left; after the first release b still
  // kept it active.
  set.process(output, 256);
  EXPECT_EQ(set.clusters.slot(cluster)->active, 0u);
  EXPECT_EQ(set.clustersInUse(), 0u);
  const std::uint32_t c = link();
  ASSERT_TRUE(assign(c, 2.0f));
  EXPECT_EQ(clusterOf(c), std::int64_t(cluster));  // the idle one is reused
  // Two process calls of 256 frames each; the new assignment does not reset the count.
  EXPECT_EQ(set.framesSinceRefresh, 512u);
}

TEST_F(ReverbClusters, AMovedLinkCrossFadesAndItsOldClusterKeepsTheUserMeanwhile) {
  const std::uint32_t a = link(), b = link(), c = link();
  ASSERT_TRUE(assign(a, 1.0f));
  ASSERT_TRUE(assign(b, 1.0f));
  ASSERT_TRUE(assign(c, 4.0f));
  const std::int64_t from = clusterOf(a), to = clusterOf(c);
  ASSERT_TRUE(assign(a, 4.0f));  // now like c; its own cluster has another user
  const kyxa::ReverbLink& moved = *set.links.slot(a);
  EXPECT_EQ(moved.cluster, to);
  EXPECT_EQ(moved.previousCluster, from);
  EXPECT_EQ(moved.remaining, set.crossfadeTime);
  // Counts b and also a, which still uses the old cluster while its cross-fade runs. Releasing a
  // then leaves b alone here and c alone in the other.
  EXPECT_EQ(set.clusters.slot(std::uint32_t(from))->users, 2u);
  set.releaseLink(a);  // mid-change: both clusters lose it
  EXPECT_EQ(set.clusters.slot(std::uint32_t(from))->users, 1u);
  EXPECT_EQ(set.clusters.slot(std::uint32_t(to))->users, 1u);
}

}  // namespace
