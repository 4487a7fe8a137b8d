#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/random.h"
#include "propagation/snapshot_entries.h"
#include "propagation/tracing/emitter_sampling.h"

namespace {

using kyxa::ObjectPrimitive;
using kyxa::PointEntry;
using kyxa::Random;

constexpr float kPi = std::numbers::pi_v<float>;

struct Sample {
  float point[4];
  float direction[4];
  float emission[4];
  float density = -1.0f;
  float inverseArea = -1.0f;
};

Sample draw(const PointEntry& emitter, const float from[4], Random& random) {
  Sample s;
  kyxa::sampleEmitterPoint(emitter, from, random, s.point, s.direction, s.emission, s.density, s.inverseArea);
  return s;
}

float distance(const float a[4], const float b[4]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

float dot(const float a[4], const float b[4]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

PointEntry sphere(float radius) {
  PointEntry e;
  e.localCentre[0] = 1.0f, e.localCentre[1] = -2.0f, e.localCentre[2] = 0.5f;
  e.radius = radius;
  return e;
}

// A point emits a quarter in every band towards the point, with the squared distance
// as density, and draws nothing; so does a sphere too small to see from afar.
TEST(EmitterSampling, PointsAndFarSmallSpheresEmitAQuarterFromTheCentre) {
  const float from[4] = {4.0f, 2.0f, 0.5f, 0.0f};  // 5 units away
  for (const float radius : {0.0f, 0.004f}) {
    const PointEntry emitter = sphere(radius);
    Random random(7, 9);
    const Random before = random;
    const Sample s = draw(emitter, from, random);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.point[i], emitter.localCentre[i]);
    EXPECT_NEAR(s.direction[0], 0.6f, 1e-6f);
    EXPECT_NEAR(s.direction[1], 0.8f, 1e-6f);
    for (const float e : s.emission) EXPECT_EQ(e, 0.25f);
    EXPECT_NEAR(s.density, 25.0f, 1e-4f);
    EXPECT_NEAR(s.inverseArea, 0.07957747f, 1e-8f);
    Random again = before;
    EXPECT_EQ(again.uniform(0.0f, 1.0f), random.uniform(0.0f, 1.0f)) << radius;
  }
  const PointEntry point = sphere(0.0f);
  Random random(1, 2);
  const Sample at = draw(point, point.localCentre, random);
  EXPECT_EQ(at.density, 0.0f);
  EXPECT_EQ(dot(at.direction, at.direction), 0.0f);
}

// From outside, points lie on the near cap seen inside the sphere's cone, facing the
// point, with the cone's uniform density; from inside, uniformly on the whole sphere.
TEST(EmitterSampling, SpheresAreSampledOnTheVisibleCapOrAllOverFromInside) {
  const float r = 1.5f;
  const PointEntry emitter = sphere(r);
  const float area = 1.0f / (4.0f * kPi * r * r);
  const float outside[4] = {1.0f, -2.0f, 5.5f, 0.0f};  // 5 units above the centre
  const float cosMax = std::sqrt(1.0f - (r / 5.0f) * (r / 5.0f));
  Random random(3, 11);
  for (int k = 0; k < 500; ++k) {
    const Sample s = draw(emitter, outside, random);
    ASSERT_NEAR(distance(s.point, emitter.localCentre), r, 1e-4f);
    const float toward[4] = {outside[0] - s.point[0], outside[1] - s.point[1], outside[2] - s.point[2], 0.0f};
    ASSERT_GT(dot(toward, s.direction), 0.0f);
    const float seen = toward[2] / std::sqrt(dot(toward, toward));  // cosine with the axis to the centre
    ASSERT_GE(seen, cosMax - 1e-4f);
    EXPECT_NEAR(s.density, 1.0f / (2.0f * kPi * (1.0f - cosMax)), 1e-3f);
    EXPECT_NEAR(s.inverseArea, area, 1e-7f);
    EXPECT_NEAR(s.emission[3], area, 1e-7f);
  }
  // From inside the points spread uniformly over the whole sphere, whose outside faces
  // away from the point there: no density.
  double height = 0.0;
  for (int k = 0; k < 2000; ++k) {
    const Sample s = draw(emitter, emitter.localCentre, random);
    ASSERT_NEAR(distance(s.point, emitter.localCentre), r, 1e-4f);
    EXPECT_EQ(s.density, 0.0f);
    EXPECT_NEAR(s.inverseArea, area, 1e-7f);
    height += s.direction[2];
  }
  EXPECT_NEAR(height / 2000.0, 0.0, 0.05);
  float normal[4];
  float point[4];
  float emission[4];
  float density = 0.0f;
  float areaDensity = 0.0f;
  const float below[4] = {1.0f, -2.0f, -10.0f, 0.0f};
  int behind = 0;
  for (int k = 0; k < 200; ++k) {
    kyxa::sampleSphereSurface(emitter.localCentre, r, below, random, point, normal, emission, density, areaDensity);
    const float d = distance(point, below);
    const float e[4] = {below[0] - point[0], below[1] - point[1], below[2] - point[2], 0.0f};
    const float c = dot(e, normal) / d;
    EXPECT_NEAR(emission[0], areaDensity, 1e-9f);
    if (c <= 0.0f) {
      EXPECT_EQ(density, 0.0f);
      ++behind;
    } else {
      EXPECT_NEAR(density, d * d / c * areaDensity, 1e-3f * density);
    }
  }
  EXPECT_GT(behind, 50);
}

// A shape's own sample, moved by its transform and scaled by its gain; the density
// seen from the point, 0 from behind; the inverse area, 1 without an area.
TEST(EmitterSampling, ShapesSampleThroughTheirTransformAndGain) {
  ObjectPrimitive shapes[2];
  shapes[0].sample = [](const void*, Random&, float p[4], float d[4], float w[4], float* density) {
    for (int i = 0; i < 4; ++i) p[i] = 0.0f, d[i] = i == 0 ? 2.0f : 0.0f, w[i] = float(i + 1);
    *density = 0.5f;
  };
  // A quarter turn taking x to z, then up by 1.
  shapes[0].transform[0][0] = 0.0f, shapes[0].transform[0][2] = 1.0f;
  shapes[0].transform[2][2] = 0.0f, shapes[0].transform[2][0] = -1.0f;
  shapes[0].transform[3][2] = 1.0f;
  shapes[0].weight = 2.0f;
  shapes[0].area = 4.0f;
  shapes[1] = shapes[0];
  shapes[1].area = 0.0f;
  PointEntry emitter;
  emitter.primitives = shapes;
  emitter.primitiveCount = 1;
  const float above[4] = {0.0f, 0.0f, 3.0f, 0.0f};
  Random random(5, 6);
  const Sample s = draw(emitter, above, random);
  EXPECT_NEAR(s.point[2], 1.0f, 1e-6f);
  EXPECT_NEAR(s.direction[2], 1.0f, 1e-6f);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(s.emission[b], 2.0f * float(b + 1));
  EXPECT_NEAR(s.density, 4.0f * 0.5f, 1e-5f);
  EXPECT_EQ(s.inverseArea, 0.25f);
  const float under[4] = {0.0f, 0.0f, -1.0f, 0.0f};
  EXPECT_EQ(draw(emitter, under, random).density, 0.0f);
  emitter.primitiveCount = 2;
  int withoutArea = 0;
  for (int k = 0; k < 400; ++k) withoutArea += draw(emitter, above, random).inverseArea == 1.0f;
  EXPECT_GT(withoutArea, 150);
  EXPECT_LT(withoutArea, 250);
}

}  // namespace
