#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/diffraction_path.h"

namespace {

using kyxa::DiffractionPath;
using kyxa::DiffractionVertex;

DiffractionVertex verticalEdge(float x, float y, float length) {
  DiffractionVertex v;
  v.a[0] = x;
  v.a[1] = y;
  v.b[0] = x;
  v.b[1] = y;
  v.b[2] = length;
  v.direction[2] = 1.0f;
  v.length = length;
  return v;
}

TEST(ApexSolve, OneEdgeBendsWhereTheUnfoldedPathCrossesIt) {
  struct Case {
    float start[4], end[4], expected;
  };
  for (const Case& c : {Case{{-1, 0, 1, 0}, {2, 0, 3, 0}, 5.0f / 3.0f},  // heights 1 and 3 at distances 1 and 2
                        Case{{-1, 0, -5, 0}, {1, 0, -5, 0}, 0.0f},         // clamped to the near end
                        Case{{0, 0, 1, 0}, {0, 0, 2, 0}, 4.0f}}) {        // both on the edge line: the far end
    DiffractionPath path;
    path.vertices[0] = verticalEdge(0, 0, 4);
    path.count = 1;
    std::copy(c.start, c.start + 4, path.start);
    path.solveApexes(c.end, 1.0f);
    EXPECT_NEAR(path.vertices[0].apex[2], c.expected, 1e-5f);
  }
}

TEST(ApexSolve, ChainOfTwoEdgesMinimisesTheSquaredSegmentsInOneStep) {
  DiffractionPath path;
  path.vertices[0] = verticalEdge(1, 0, 4);
  path.vertices[1] = verticalEdge(2, 1, 4);
  path.count = 2;
  const float start[4] = {0, 0, 1, 0};
  const float end[4] = {3, 1, 3, 0};
  std::copy(start, start + 4, path.start);
  path.solveApexes(end, 1.0f);
  EXPECT_NEAR(path.vertices[0].apex[2], 5.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(path.vertices[1].apex[2], 7.0f / 3.0f, 1e-5f);
}

TEST(ApexSolve, NonFiniteEndPointEndsTheSolveAndFailsTheValidityClass) {
  DiffractionPath path;
  path.vertices[0] = verticalEdge(1, 0, 4);
  path.vertices[1] = verticalEdge(2, 1, 4);
  for (auto* v : {&path.vertices[0], &path.vertices[1]}) {
    v->faceNormal[0][0] = -1.0f;
    v->faceNormal[1][1] = 1.0f;
    v->wedgeNormal[0] = 1.0f;
  }
  path.count = 2;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float end[4] = {nan, nan, nan, 0};
  path.solveApexes(end, 1.0f);  // returns: the steps are bounded
  EXPECT_EQ(path.validityClass(end, 1.0f, 0.1f), 0u);
}

// A thin screen's top edge along y at x = 5, z = 2: side 0 faces the listener (x > 5).
struct ScreenValidity : ::testing::Test {
  ScreenValidity() {
    DiffractionVertex& v = path.vertices[0];
    v.a[0] = 5.0f;
    v.a[2] = 2.0f;
    v.a[1] = -2.0f;
    v.direction[1] = 1.0f;
    v.length = 4.0f;
    v.faceNormal[0][0] = 1.0f;
    v.faceNormal[1][0] = -1.0f;
    v.wedgeNormal[2] = 1.0f;
    path.count = 1;
    const float source[4] = {3, 0, 1, 0};
    std::copy(source, source + 4, path.start);
  }
  std::uint32_t classOf(float x, float z) {
    const float end[4] = {x, 0, z, 0};
    path.solveApexes(end, 1.0f);
    return path.validityClass(end, 1.0f, 0.1f);
  }
  DiffractionPath path;
};

TEST_F(ScreenValidity, ShadowIsClassOneLitBorderClassTwoAndBeyondReachInvalid) {
  EXPECT_EQ(classOf(7.0f, 0.5f), 1u);   // deep in the shadow
  EXPECT_EQ(classOf(7.0f, 3.5f), 2u);   // lit, within a metre of the shadow plane
  EXPECT_EQ(classOf(7.0f, 8.0f), 0u);   // lit, beyond reach
  EXPECT_EQ(classOf(3.0f, 1.5f), 0u);   // back on the source's side
}

TEST_F(ScreenValidity, SetUpChoosesTheFaceTheStartIsBehind) {
  struct Case {
    float start[4];
    bool ok;
    std::uint64_t side;
  };
  // The screen's faces point to +x (side 0) and -x (side 1); a thin screen has
  // every point in front of one face and behind the other.
  for (const Case& c : {Case{{3, 0, 1, 0}, true, 0}, Case{{7, 0, 1, 0}, true, 1}}) {
    std::copy(c.start, c.start + 4, path.start);
    EXPECT_EQ(path.setUpVertex(0, 0.1f), c.ok);
    EXPECT_EQ(path.vertices[0].side, c.side);
    EXPECT_EQ(path.vertices[0].reference[0], c.start[0]);
  }
  // A wedge whose faces both point away from the start by more than the tolerance.
  path.vertices[0].faceNormal[1][0] = 1.0f;
  const float behind[4] = {3, 0, 1, 0};
  std::copy(behind, behind + 4, path.start);
  EXPECT_FALSE(path.setUpVertex(0, 0.1f));
}

// A caster that blocks every ray starting lower than a height, counting the casts.
struct LowBlocker {
  float height = 0.0f;
  int casts = 0;
  static void cast(void* user, kyxa::RayQuery& ray, kyxa::SurfaceHit&) {
    auto& self = *static_cast<LowBlocker*>(user);
    ++self.casts;
    if (ray.origin[2] < self.height) ray.hitIndex = 0;
  }
};

TEST_F(ScreenValidity, VisibilityNudgesTheApexOffTheEdgeUntilClear) {
  struct Case {
    float height;  // above the edge at z = 2
    bool visible;
    int casts;
  };
  // Clear at once (two casts); clear on the third offset, 0.04 m; blocked up to 0.64 m.
  for (const Case c : {Case{0.0f, true, 2}, Case{0.03f, true, 4}, Case{1.0f, false, 7}}) {
    LowBlocker blocker{2.0f + c.height};
    kyxa::PropagationSnapshot snapshot;
    snapshot.caster = {LowBlocker::cast, &blocker};
    const float end[4] = {7, 0, 1, 0};
    path.start[2] = 5.0f;  // the start's own cast is never blocked
    path.solveApexes(end, 1.0f);
    float direction[4] = {0, 0, 0, 0};
    EXPECT_EQ(path.checkVisibility(snapshot, end, 1e-4f, 1.0f, direction), c.visible) << c.height;
    EXPECT_EQ(blocker.casts, c.casts) << c.height;
    if (c.visible) {
      EXPECT_NEAR(std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]),
                  1.0f, 1e-5f);
    }
  }
}

}  // namespace
