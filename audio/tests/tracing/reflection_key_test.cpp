#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/object_reference.h"
#include "propagation/tracing/reflection_key.h"

namespace {

using namespace kyxa;

// Two placements of object 7: as built, and turned a quarter about z and moved 5 m
// along x; object 8 as built.
struct ReflectionKeyTest : ::testing::Test {
  ReflectionKeyTest() {
    ObjectReference turned;
    const float toWorld[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 0}};
    const float toLocal[4][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 5, 0, 0}};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) turned.localToWorld[r][c] = toWorld[r][c], turned.worldToLocal[r][c] = toLocal[r][c];
    }
    snapshot.objectReferences.resize(3);
    snapshot.objectReferences[0].objectId = 7;
    snapshot.objectReferences[1] = turned;
    snapshot.objectReferences[1].objectId = 7;
    snapshot.objectReferences[2].objectId = 8;
  }

  // The key a reflection adds at a point of the object's own frame, facing the
  // object's own normal, with the object placed as reference r.
  std::uint32_t key(std::uint32_t r, const float (&local)[3], const float (&normal)[3]) const {
    const ObjectReference& placed = snapshot.objectReferences[r];
    const float p[4] = {local[0], local[1], local[2], 0.0f};
    const float n[4] = {normal[0], normal[1], normal[2], 0.0f};
    float point[4];
    float direction[4];
    transformPoint(placed.localToWorld, p, point);
    transformDirection(placed.localToWorld, n, direction);
    SurfaceHit surface;
    surface.reference = r;
    return tracing::reflectionKeyTerm(snapshot, surface, point, direction);
  }

  PropagationSnapshot snapshot;
};

TEST_F(ReflectionKeyTest, NamesThePlaneInTheObjectsFrameWhereverItIsPlaced) {
  const std::uint32_t wall = key(0, {2.0f, 0.5f, 1.0f}, {-1, 0, 0});
  // The same plane: elsewhere on it, and on the turned and moved placement.
  EXPECT_EQ(key(0, {2.0f, -3.0f, 0.2f}, {-1, 0, 0}), wall);
  EXPECT_EQ(key(1, {2.0f, 0.5f, 1.0f}, {-1, 0, 0}), wall);
  EXPECT_EQ(key(1, {2.0f, 4.0f, -2.0f}, {-1, 0, 0}), wall);
  // Other planes and other objects.
  std::set<std::uint32_t> keys{wall};
  for (const std::uint32_t other : {key(0, {3.0f, 0.5f, 1.0f}, {-1, 0, 0}), key(0, {2.0f, 0.5f, 1.0f}, {1, 0, 0}),
                                    key(0, {2.0f, 0.5f, 1.0f}, {0, -1, 0}), key(0, {2.0f, 0.0f, 1.0f}, {0, 0, 1}),
                                    key(2, {2.0f, 0.5f, 1.0f}, {-1, 0, 0})})
    EXPECT_TRUE(keys.insert(other).second) << other;
}

TEST_F(ReflectionKeyTest, HitsWithoutAPlacedObjectUseTheWorldFrame) {
  SurfaceHit surface;  // the caster names no object
  const float point[4] = {2.0f, 0.5f, 1.0f, 0.0f};
  const float normal[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
  const std::uint32_t world = tracing::reflectionKeyTerm(snapshot, surface, point, normal);
  snapshot.objectReferences[0].objectId = 0;
  EXPECT_EQ(key(0, {2.0f, 0.5f, 1.0f}, {-1, 0, 0}), world);
  // A point far beyond any offset the key can name, and one that is not a number, still give a key.
  const float far[4] = {3e38f, 0.0f, 0.0f, 0.0f};
  const float lost[4] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};
  EXPECT_NE(tracing::reflectionKeyTerm(snapshot, surface, far, normal), world);
  EXPECT_NE(tracing::reflectionKeyTerm(snapshot, surface, lost, normal), world);
}

}  // namespace
