/*
 * Runs the direct sound evaluation on small scenes and compares the response with values worked
 * out by hand. A DirectSoundScene is given sources, bound to its group and evaluated; the outcome
 * is read from the group's direct response and smoothed gains. Those gains carry over between
 * evaluations of one scene, so the order of calls matters in the occlusion tests. A bin holds four
 * band energies followed by 16 directional coefficients for each band, so coefficient k of band b
 * is at 4 + 4 * k + b.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geometric/records.h"
#include "propagation/direct_sound_task.h"
#include "propagation/propagation_fixtures.h"
#include "propagation/surface_samplers.h"

namespace {

using kyxa::DirectResponse;

// Adds up only the band energies, the first four floats of a bin, and leaves the directional
// coefficients out. An empty response gives 0.
double bandEnergy(const DirectResponse& response, int band) {
  double sum = 0.0;
  for (std::uint32_t i = 0; i < response.binCount; ++i) sum += response.bin(i)[band];
  return sum;
}

// One point source 10 m along +x from a listener at the origin, with nothing in between.
struct FreeFieldTest : ::testing::Test {
  FreeFieldTest() {
    scene.addSource(10.0f, 0.0f, 0.0f);
    scene.bindMembers();
  }
  DirectSoundScene scene;
};

TEST_F(FreeFieldTest, PointSourceFollowsTheDistanceLawAndAirAbsorption) {
  scene.evaluate();
  const DirectResponse& r = scene.group.direct;
  const double length = 10.0;
  for (int b = 0; b < 4; ++b) {
    // The attenuation enters the exponent with a plus sign, so a loss is a negative coefficient.
    // The 1 in 1 + length^2 keeps the result finite at distance zero; at 10 m the spreading alone
    // gives 1 / (4 pi * 101), about 7.9e-4.
    const double expected = std::exp(double(scene.air.attenuation[b]) * length) / (4.0 * M_PI * (1.0 + length * length));
    EXPECT_NEAR(bandEnergy(r, b), expected, 1e-3 * expected) << b;
  }
  EXPECT_NEAR(r.minimumDelay, 10.0f / 343.0f, 1e-6f);
  EXPECT_NEAR(r.minimumPathLength, 10.0f, 1e-5f);
  EXPECT_EQ(r.singlePath, 1);
  EXPECT_NEAR(r.direction[0], 1.0f, 1e-6f);
  EXPECT_EQ(r.flags, DirectResponse::kClearPath);
  const float* bin = r.bin(10);  // 10 m at bin length 1
  EXPECT_GT(bin[0], 0.0f);
  EXPECT_NEAR(bin[4 + 4 * 3], 0.48860252f, 1e-5f);  // normalised X coefficient
}

TEST_F(FreeFieldTest, DopplerRatioHasTheSignOfTheRadialMotion) {
  // The source lies on +x, so a positive x velocity moves it away from the listener and gives a
  // positive ratio: 5 / 343 is about 0.0146.
  for (float speed : {5.0f, -5.0f}) {
    scene.snapshot.sources[0].velocity[0] = speed;
    scene.evaluate();
    EXPECT_NEAR(scene.group.direct.dopplerRatio, speed / 343.0f, 1e-6f);
  }
}

TEST_F(FreeFieldTest, CoincidentSourceAndListenerFillBinZeroWithoutDirection) {
  scene.snapshot.sources[0].position[0] = 0.0f;
  scene.evaluate();
  const DirectResponse& r = scene.group.direct;
  const float* bin = r.bin(0);
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(bin[b], 1.0f / (4.0f * float(M_PI)), 1e-7f);
  for (int k = 0; k < 16; ++k) {
    // With a zero direction vector the terms in x, y and z vanish. What remains is the constant
    // term, k = 0, and the -1 in 3z^2 - 1 at k = 6, which gives -0.3154.
    const float expected = k == 0 ? 0.2820948f : k == 6 ? -0.31539157f : 0.0f;
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(bin[4 + 4 * k + b], expected, 1e-6f) << k;
  }
  // Normalising a zero-length direction would divide zero by zero, so the whole response is
  // searched for NaN.
  for (std::uint32_t f = 0; f < r.binCount * DirectResponse::kBinFloats; ++f) ASSERT_FALSE(std::isnan(r.data[f]));
}

TEST_F(FreeFieldTest, LongPathsPileIntoTheLastBin) {
  scene.responseLength = 1.0f;
  // A length of 1 in steps of 0.1 gives 10 bins. The 10 m path would belong at index 100, and its
  // energy goes to index 9 instead of being lost.
  scene.binLength = 0.1f;
  scene.evaluate();
  ASSERT_EQ(scene.group.direct.binCount, 10u);
  EXPECT_GT(scene.group.direct.bin(9)[0], 0.0f);
}

TEST_F(FreeFieldTest, WithoutAMediumNothingArrives) {
  scene.snapshot.medium = nullptr;
  // The source moves, so a Doppler ratio of 0 below comes from the absent medium and not from a
  // source at rest. The path length is plain geometry and is still reported.
  scene.snapshot.sources[0].velocity[0] = 3.0f;
  scene.evaluate();
  EXPECT_EQ(bandEnergy(scene.group.direct, 0), 0.0);
  EXPECT_EQ(scene.group.direct.minimumDelay, 0.0f);
  EXPECT_EQ(scene.group.direct.dopplerRatio, 0.0f);
  EXPECT_NEAR(scene.group.direct.minimumPathLength, 10.0f, 1e-5f);
}

TEST_F(FreeFieldTest, VirtualSourceWithoutKeepBitEndsWithNoBins) {
  scene.virtualSource.flags = 0x200;
  scene.evaluate();
  EXPECT_EQ(scene.group.direct.binCount, 0u);
}

struct OcclusionTest : FreeFieldTest {
  // The box spans x 4 to 6 around the axis, so it blocks the path from the origin to the source at
  // x = 10. All four bands get the same transmission t.
  void addOccluder(float t) { scene.caster.boxes.push_back({{4, -1, -1}, {6, 1, 1}, {t, t, t, t}}); }
};

TEST_F(OcclusionTest, ClosedBoxLowersEveryBandByItsTransmission) {
  scene.evaluate();
  double free[4];
  for (int b = 0; b < 4; ++b) free[b] = bandEnergy(scene.group.direct, b);
  // A fresh scene is used because the first one already holds smoothed gains from its free
  // evaluation. The box is closed, yet its 0.3 counts once and not once for each face crossed.
  DirectSoundScene occluded;
  occluded.addSource(10.0f, 0.0f, 0.0f);
  occluded.bindMembers();
  occluded.caster.boxes.push_back({{4, -1, -1}, {6, 1, 1}, {0.3f, 0.3f, 0.3f, 0.3f}});
  occluded.evaluate();
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(bandEnergy(occluded.group.direct, b), 0.3 * free[b], 1e-6 * free[b]);
  EXPECT_EQ(occluded.group.direct.flags, DirectResponse::kTransmittedPath);
}

TEST_F(OcclusionTest, RemovedOccluderComesBackWithTheRiseSmoothing) {
  addOccluder(0.3f);
  const float dt = 0.1f;
  scene.gainRise = kyxa::smoothingCoefficient(dt, 1.5f);
  scene.gainFall = kyxa::smoothingCoefficient(dt, 1.5f);
  scene.evaluate();
  EXPECT_NEAR(scene.group.smoothedGains[0], 0.3f, 1e-6f);
  scene.caster.boxes.clear();
  scene.evaluate();
  // The step leaves 0.0001 of the gap after the full time of 1.5. For dt = 0.1 alpha is about
  // 0.459, so the gain climbs from 0.3 to about 0.621.
  const float alpha = 1.0f - std::pow(0.0001f, dt / 1.5f);
  EXPECT_NEAR(scene.group.smoothedGains[2], 0.3f + alpha * 0.7f, 1e-6f);
  EXPECT_NEAR(kyxa::smoothingCoefficient(1.5f, 1.5f), 0.9999f, 1e-6f);
  // A smoothing time of zero gives a coefficient of 1, so the gain jumps straight to its target.
  EXPECT_EQ(kyxa::smoothingCoefficient(0.1f, 0.0f), 1.0f);
}

TEST_F(OcclusionTest, OcclusionWeightZeroCastsNothing) {
  addOccluder(0.3f);
  // The box is still in place, so a gain of 1 and a cast count of 0 show that the weight is looked
  // at before any ray is cast.
  scene.snapshot.listeners[0].occlusionWeight = 0.0f;
  scene.evaluate();
  EXPECT_EQ(scene.caster.casts, 0);
  EXPECT_EQ(scene.group.smoothedGains[1], 1.0f);
  EXPECT_EQ(scene.group.direct.flags, 0u);
}

TEST(SmoothingTest, RiseAndFallFollowTheHighestBand) {
  DirectSoundScene scene;
  scene.addSource(10.0f, 0.0f, 0.0f);
  scene.bindMembers();
  // Rise and fall differ so that the results tell which was used. Rising goes 0.2 + 0.5 * 0.8 =
  // 0.6, then 0.6 + 0.5 * 0.4 = 0.8.
  scene.gainRise = 0.5f;
  scene.gainFall = 0.25f;
  scene.caster.boxes.push_back({{4, -1, -1}, {6, 1, 1}, {0.2f, 0.2f, 0.2f, 0.2f}});
  scene.evaluate();
  EXPECT_NEAR(scene.group.smoothedGains[3], 0.2f, 1e-6f);  // the first evaluation starts at its own gain
  scene.caster.boxes.clear();
  scene.evaluate();
  EXPECT_NEAR(scene.group.smoothedGains[3], 0.6f, 1e-6f);
  scene.evaluate();
  EXPECT_NEAR(scene.group.smoothedGains[3], 0.8f, 1e-6f);
  scene.caster.boxes.push_back({{4, -1, -1}, {6, 1, 1}, {0.0f, 0.0f, 0.0f, 0.0f}});
  scene.evaluate();
  EXPECT_NEAR(scene.group.smoothedGains[3], 0.6f, 1e-6f);  // falling: 0.8 + 0.25 (0 - 0.8)
}

TEST(BlendTest, BlockedDirectSoundTakesTheSecondResponse) {
  DirectSoundScene scene;
  scene.addSource(10.0f, 0.0f, 0.0f);
  scene.bindMembers();
  scene.blend = 1;
  // A transmission of 0 removes the direct energy completely, so the total of 2.0 checked below
  // can only come from the second response.
  scene.caster.boxes.push_back({{4, -1, -1}, {6, 1, 1}, {0.0f, 0.0f, 0.0f, 0.0f}});
  DirectResponse& second = scene.group.second;
  // resize() zeroes the bins, so only the values written in the loop below are nonzero, and they
  // are all in bin 0.
  float* bin = second.resize(2);
  for (int b = 0; b < 4; ++b) {
    bin[b] = 2.0f;
    bin[4 + b] = 0.2820948f;
    // The source lies on the x axis and has no Y part of its own, which makes this 0.4 traceable
    // to the second response.
    bin[4 + 4 * 1 + b] = 0.4f;  // a Y lean
  }
  second.minimumDelay = 0.05f;
  second.minimumPathLength = 17.15f;
  scene.evaluate();
  const DirectResponse& r = scene.group.direct;
  EXPECT_NEAR(r.minimumDelay, 0.05f, 1e-6f);
  EXPECT_TRUE(r.flags & DirectResponse::kAroundObstacles);
  EXPECT_EQ(r.singlePath, 0);
  EXPECT_NEAR(bandEnergy(r, 0), 2.0, 1e-6);
  EXPECT_NEAR(r.bin(10)[4 + 4 * 1], 0.4f, 1e-6f);  // the blocked bin holds the second's distribution
}

TEST(OwnResponseTest, MembersThatAskKeepTheirOwnNormalisedResponse) {
  DirectSoundScene scene;
  // Only this source carries the 0x200 bit and is given a source object to receive its own
  // response. The other one, 5 m along +y, feeds the group alone.
  scene.addSource(10.0f, 0.0f, 0.0f, 0x200);
  scene.addSource(0.0f, 5.0f, 0.0f);
  scene.bindMembers();
  kyxAudioSource2_ source(nullptr);
  scene.snapshot.sources[0].source = &source;
  scene.evaluate();
  const DirectResponse& own = source.directResponse;
  ASSERT_EQ(own.binCount, scene.group.direct.binCount);
  EXPECT_NEAR(own.bin(10)[4 + 4 * 3], 0.48860252f, 1e-5f);  // only its own +x path
  // Bin 5 is where the second source arrives, so energy there would mean that the two responses
  // had been mixed.
  EXPECT_EQ(own.bin(5)[0], 0.0f);
  EXPECT_GT(scene.group.direct.bin(5)[0], 0.0f);  // the group sums both
  EXPECT_GT(scene.group.direct.bin(10)[0], 0.0f);
  EXPECT_EQ(scene.group.direct.singlePath, 0);
  EXPECT_NEAR(own.minimumDelay, 10.0f / 343.0f, 1e-6f);
}

TEST(OwnResponseTest, TheLastListenersEvaluationWins) {
  // Kept as stated: a member's own response is shared by the groups of every listener.
  DirectSoundScene scene;
  scene.addSource(10.0f, 0.0f, 0.0f, 0x200);
  scene.bindMembers();
  kyxAudioSource2_ source(nullptr);
  scene.snapshot.sources[0].source = &source;
  scene.snapshot.listeners.emplace_back();
  scene.snapshot.listeners[1].position[0] = 6.0f;  // 4 m from the source
  // The stored inverse has to be computed again after the listener's position changes.
  scene.snapshot.listeners[1].computeInverse();
  scene.evaluate();
  // The second group shares the members but has a direct response of its own. The first group
  // therefore keeps its 10 m, while the source's response is overwritten with the 4 m of the later
  // run.
  kyxa::SourceGroup second;
  second.members = scene.group.members;
  // Built after the listeners have grown, since adding one may move the vector's elements and the
  // task is given the address of one.
  kyxa::DirectSoundTask task = scene.task();
  task.listener = &scene.snapshot.listeners[1];
  task.group = &second;
  task.run();
  EXPECT_NEAR(source.directResponse.minimumPathLength, 4.0f, 1e-5f);
  EXPECT_NEAR(scene.group.direct.minimumPathLength, 10.0f, 1e-5f);
}

TEST(ExtendedSourceTest, FarSphereIsOneSampleOnTheAxis) {
  DirectSoundScene scene;
  scene.addSource(0.0f, 0.0f, 50.0f);
  scene.snapshot.sources[0].radius = 1.0f;  // sin^2 = 1 / 2500: below 1/200 and 1/N
  scene.bindMembers();
  scene.evaluate();
  EXPECT_EQ(scene.group.direct.singlePath, 1);
  EXPECT_NEAR(scene.group.direct.direction[2], 1.0f, 1e-6f);
  // The path ends on the near side of the sphere: 50 - 1 = 49.
  EXPECT_NEAR(scene.group.direct.minimumPathLength, 49.0f, 1e-4f);
}

TEST(ExtendedSourceTest, ConcentricSpheresLeaveOnlyBandEnergies) {
  DirectSoundScene scene;
  scene.addSource(0.0f, 0.0f, 0.0f);
  scene.snapshot.sources[0].radius = 2.0f;
  scene.snapshot.listeners[0].radius = 0.5f;
  scene.bindMembers();
  scene.evaluate();
  const DirectResponse& r = scene.group.direct;
  EXPECT_GT(bandEnergy(r, 0), 0.0);
  // Floats 4 to 67 are the directional coefficients. They stay zero here, unlike those of two
  // coincident points, which still get the terms at k = 0 and k = 6.
  for (std::uint32_t i = 0; i < r.binCount; ++i)
    for (std::uint32_t f = 4; f < DirectResponse::kBinFloats; ++f) ASSERT_EQ(r.bin(i)[f], 0.0f);
}

TEST(ExtendedSourceTest, OverlappingSchemeScalesWhatEarlierMembersLeft) {
  // Kept as the scheme states it: the SH scaling reaches the whole target response.
  DirectSoundScene scene;
  scene.addSource(20.0f, 0.0f, 0.0f);  // a point source first
  // The order matters: the sphere must come second to scale what the point source has already left
  // in bin 20. Its factor is 0.5 / (1 + 0) = 0.5, which takes 0.4886 down to about 0.2443.
  scene.addSource(0.5f, 0.0f, 0.0f);   // then a sphere around the listener
  scene.snapshot.sources[1].radius = 1.0f;
  scene.bindMembers();
  scene.evaluate();
  const float withSphere = scene.group.direct.bin(20)[4 + 4 * 3];
  EXPECT_NEAR(withSphere, 0.48860252f * 0.5f, 1e-5f);  // scaled by distance / (rS + rL) = 0.5
}

TEST(ExtendedSourceTest, SamplingRepeatsExactly) {
  DirectSoundScene scene;
  scene.addSource(2.0f, 1.0f, 0.0f);
  scene.snapshot.sources[0].radius = 1.5f;
  scene.bindMembers();
  scene.evaluate();
  // Copied out because the next evaluation writes to the group's response again; 68 is the number
  // of floats in a bin. The comparison below is by bytes, so even a difference in rounding fails.
  std::vector<float> first(scene.group.direct.data, scene.group.direct.data + scene.group.direct.binCount * 68);
  scene.evaluate();
  EXPECT_EQ(std::memcmp(first.data(), scene.group.direct.data, first.size() * sizeof(float)), 0);
}

TEST(ExtendedSourceTest, ShapedSourcesAndListenersAreSampledRepeatably) {
  // The ball and its primitive are declared outside the loop because the scenes only hold a
  // pointer to the primitive, which in turn points to the ball.
  kyxa::SphereSurface ball;
  ball.radius = 1.0f;
  kyxa::ObjectPrimitive shape;
  shape.data = &ball;
  shape.sample = kyxa::sampleSphereSurface;
  for (bool onListener : {false, true}) {
    DirectSoundScene scene;
    scene.addSource(10.0f, 0.0f, 0.0f);
    scene.bindMembers();
    // Both casts go to the shared base, so the conditional yields a reference to the scene's own
    // entry and the shape set below reaches the evaluation.
    kyxa::PointEntry& shaped = onListener ? static_cast<kyxa::PointEntry&>(scene.snapshot.listeners[0])
                                          : static_cast<kyxa::PointEntry&>(scene.snapshot.sources[0]);
    shaped.primitiveCount = 1;
    shaped.primitives = &shape;
    scene.evaluate();
    const double first = bandEnergy(scene.group.direct, 0);
    EXPECT_GT(first, 0.0) << onListener;
    EXPECT_TRUE(std::isfinite(first));
    // The nearest point of the ball is 10 - 1 = 9 m away. The tolerance is wide because samples on
    // the surface need not hit exactly that point.
    EXPECT_NEAR(scene.group.direct.minimumPathLength, 9.0f, 0.2f) << onListener;  // the near side of the ball
    scene.evaluate();
    EXPECT_EQ(bandEnergy(scene.group.direct, 0), first);
    EXPECT_EQ(scene.group.direct.singlePath, 0);
  }
}

}  // namespace
