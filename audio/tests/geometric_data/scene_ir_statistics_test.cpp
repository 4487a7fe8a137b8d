// What a set's simulation makes of its pairs' results: the kept reflections as
// planes, the late-field rows, and the quantised data that decodes back to them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometric/scene_ir.h"
#include "geometric/scene_ir_statistics.h"
#include "geometric/scene_result.h"
#include "geometric_data/scene_ir_fixtures.h"

namespace {

using kyxa::SceneIR;

constexpr float kSpeed = 343.0f;

// A floor at y = 0 whose stored normal (0, -2, 0) faces away from rays from above.
void castAtFloor(void*, kyxAudioRayData* ray) {
  if (ray->direction[1] >= 0.0f) return;
  ray->maximumDistance = -ray->origin[1] / ray->direction[1];
  ray->hitPrimitive = 0;
  const float normal[4] = {0, -2, 0, 0};
  std::copy_n(normal, 4, ray->hitNormal);
}

// A pair record of 4 bands whose paths carry `energy` in every band and first-order
// terms pointing along `direction` (order 0 without one).
struct PairRecord {
  PairRecord() { result.response.bandCount = 4; }
  void addPath(float time, std::uint32_t kind, float energy, const float* direction = nullptr) {
    kyxa::PathContribution path;
    path.arrivalTime = time;
    path.kind = kind;
    path.order = direction ? 1 : 0;
    const float bands[4] = {energy, energy, energy, energy};
    float coefficients[16] = {};
    for (int b = 0; b < 4 && direction; ++b) {
      coefficients[b] = energy;
      coefficients[4 + b] = direction[1];
      coefficients[8 + b] = direction[2];
      coefficients[12 + b] = direction[0];
    }
    result.response.addPath(path, bands, coefficients);
  }
  kyxa::ScenePairResult result;
};

class SceneIRStatistics : public ::testing::Test {
 protected:
  void SetUp() override { begin(4, 6); }
  void begin(std::uint32_t bands, std::uint64_t limit) {
    makeSet(set, 3, 1, 0, bands);
    ASSERT_GE(set.links.size(), 2u);
    ASSERT_TRUE(statistics.begin(set, kSpeed, {castAtFloor, nullptr}, limit));
  }
  std::uint32_t descriptor(std::uint64_t pair) const { return set.pairDescriptors[pair]; }
  const float* range(int r) const { return set.rangeSets.at(0).ranges[r]; }
  // The decoded reflection r: band energies, unit normal and plane distance.
  struct Reflection {
    float energy[4], normal[3], distance;
  };
  Reflection reflection(std::uint32_t r) const {
    const std::uint8_t* row = set.reflectionData.data() + r * set.reflectionRowBytes();
    Reflection out{};
    for (int b = 0; b < 4; ++b) out.energy[b] = kyxa::decodeSquareRoot(row[b], range(3));
    for (int c = 0; c < 3; ++c) out.normal[c] = float(std::int8_t(row[4 + c])) / 127.0f;
    out.distance = kyxa::decodeSquareRoot(row[7], range(4));
    return out;
  }
  // The square-root coding's largest error over a range.
  static float step(const float r[2]) { return (r[1] - r[0]) / 255.0f * 1.01f; }

  SceneIR set;
  kyxa::SceneIRStatistics statistics;
  const float listener[3] = {0.0f, 2.0f, 0.0f};
};

TEST_F(SceneIRStatistics, APairKeepsItsLoudestReflectedPathsUpToTheLimit) {
  struct Case {
    std::uint64_t limit;
    int reflected;
    std::uint32_t kept;
  };
  for (const Case c : {Case{20, 17, 15}, Case{6, 3, 3}, Case{0, 3, 0}}) {
    begin(4, c.limit);
    PairRecord pair;
    pair.addPath(0.01f, 1, 100.0f);  // the direct sound and a diffracted path never count
    pair.addPath(0.02f, 4, 90.0f);
    for (int k = 0; k < c.reflected; ++k) pair.addPath(0.01f, 8, float(k + 1));
    statistics.extractPair(pair.result, 1, listener, set);
    statistics.quantise(set);
    EXPECT_EQ(descriptor(0), 0u) << c.limit;  // no record: nothing stored
    EXPECT_EQ(descriptor(1) >> 28, c.kept) << c.limit;
    EXPECT_EQ(descriptor(1) & 0x0FFFFFFFu, 0u) << c.limit;
    ASSERT_EQ(set.reflectionData.size(), c.kept * set.reflectionRowBytes()) << c.limit;
    // Loudest first, each band times L^2 + 1 for the 3.43 m path.
    const float scale = 3.43f * 3.43f + 1.0f;
    for (std::uint32_t r = 0; r < c.kept; ++r)
      EXPECT_NEAR(reflection(r).energy[0], float(c.reflected - int(r)) * scale, step(range(3))) << c.limit << r;
  }
}

TEST_F(SceneIRStatistics, ReflectionsBecomePlanesFacingTheListener) {
  PairRecord pair;
  pair.result.timeOffset = 0.005f;
  const float down[3] = {0.6f, -0.8f, 0.0f}, up[3] = {0.0f, 3.0f, 0.0f};
  pair.addPath(0.015f, 8, 3.0f, down);  // meets the floor 2.5 m away
  pair.addPath(0.005f, 8, 2.0f, up);    // meets nothing
  pair.addPath(0.025f, 8, 1.0f);        // no direction: heard from -z, meets nothing
  statistics.extractPair(pair.result, 0, listener, set);
  statistics.quantise(set);
  ASSERT_EQ(descriptor(0), 3u << 28);
  struct Expected {
    float normal[3], distance;
  };
  const Expected expected[3] = {{{0, 1, 0}, 2.0f}, {{0, -1, 0}, 0.01f * kSpeed}, {{0, 0, 1}, 0.03f * kSpeed}};
  for (std::uint32_t r = 0; r < 3; ++r) {
    const Reflection got = reflection(r);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.normal[c], expected[r].normal[c], 1.0f / 127) << r << c;
    EXPECT_NEAR(got.distance, expected[r].distance, step(range(4))) << r;
  }
  EXPECT_FLOAT_EQ(range(4)[0], 2.0f);
  EXPECT_FLOAT_EQ(range(4)[1], 0.03f * kSpeed);
}

TEST_F(SceneIRStatistics, TheRowHoldsTheLateFieldAndItsDirectionsOverTheSet) {
  PairRecord pair;
  for (int b = 0; b < 4; ++b) {
    pair.result.lateFieldCurves[0].push_back({100.0f * float(b + 1), 0.5f + float(b)});
    pair.result.lateFieldCurves[1].push_back({100.0f * float(b + 1), 0.01f * float(b + 1)});
  }
  // A field arriving from +x in every band: Y0 and Y3 of +x.
  pair.result.lateFieldCoefficients.assign(16, 0.0f);
  for (int b = 0; b < 4; ++b) {
    pair.result.lateFieldCoefficients[b] = 0.2820948f;
    pair.result.lateFieldCoefficients[12 + b] = 0.48860252f;
  }
  statistics.extractPair(pair.result, 0, listener, set);
  statistics.quantise(set);
  ASSERT_EQ(set.directionCount, 6u);
  const std::uint8_t* row = set.pairData.data();
  for (int b = 0; b < 4; ++b) {
    EXPECT_NEAR(kyxa::decodeSquareRoot(row[b], range(0)), 0.5f + float(b), step(range(0))) << b;
    EXPECT_NEAR(kyxa::decodeSquareRoot(row[4 + b], range(1)), 0.01f * float(b + 1), step(range(1))) << b;
  }
  // Over the octahedron (+x, -x, +y, -y, +z, -z) a first-order field from +x decodes
  // as 2/3 at +x, -1/3 at -x and 1/6 across.
  const float shares[6] = {2.0f / 3, -1.0f / 3, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6};
  EXPECT_NEAR(range(2)[0], -1.0f / 3, 1e-5f);
  EXPECT_NEAR(range(2)[1], 2.0f / 3, 1e-5f);
  for (int d = 0; d < 6; ++d) EXPECT_NEAR(kyxa::decodeLinear(row[8 + d], range(2)), shares[d], 0.5f / 255) << d;
  // The pair without a record decodes to the ranges' low ends; no reflection range
  // was reached, so those become [0, 0].
  EXPECT_EQ(descriptor(1), 0u);
  EXPECT_EQ(range(3)[0], 0.0f);
  EXPECT_EQ(range(3)[1], 0.0f);
  EXPECT_TRUE(set.pairRangeSets.empty());
}

TEST_F(SceneIRStatistics, SixBandsLeaveTheDirectionalValuesAtZero) {
  begin(6, 6);
  PairRecord pair;
  pair.result.lateFieldCoefficients.assign(24, 1.0f);
  statistics.extractPair(pair.result, 0, listener, set);
  statistics.quantise(set);
  const std::size_t row = set.pairRowBytes();
  ASSERT_EQ(row, 12u + 6u);
  for (std::size_t d = 12; d < row; ++d) EXPECT_EQ(kyxa::decodeLinear(set.pairData[d], range(2)), 0.0f) << d;
}

}  // namespace
