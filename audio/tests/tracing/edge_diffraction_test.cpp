/*
 * Checks the attenuation at a single edge and the energy of a path over it, with source, edge
 * point and listener all in the plane y = 0. The fixture fills in one vertex by hand, and factor
 * moves the listener from the lit region into the shadow. The last test puts the same vertex into
 * a path and compares evaluateDiffractedPath with the factor from computeEdgeDiffraction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "propagation/propagation_medium.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/diffraction_path.h"

namespace {

using namespace kyxa;

// The top edge of a thin screen in the plane x = 5, 2 m high, along y; the source
// stands on the x < 5 side, the face on the listener's side (x > 5) is side 0.
struct ScreenEdge : ::testing::Test {
  ScreenEdge() {
    const float bands[4] = {125.0f, 500.0f, 2000.0f, 8000.0f};
    for (int b = 0; b < 4; ++b) medium.wavelength[b] = 343.0f / bands[b];
    medium.secondsPerMetre = 1.0f / 343.0f;
    medium.energyScale = 1.0f;
    const float origin[4] = {5, 0, 2, 0}, direction[4] = {0, 1, 0, 0}, binormal[4] = {0, 0, 1, 0};
    std::copy(origin, origin + 4, edge.a);
    std::copy(direction, direction + 4, edge.direction);
    std::copy(binormal, binormal + 4, edge.wedgeNormal);
    edge.faceNormal[0][0] = 1.0f;
    edge.faceNormal[1][0] = -1.0f;
    // With both ends at y = 0 the shortest way over the edge crosses it at its origin, so one apex
    // serves all the listeners used here.
    std::copy(origin, origin + 4, edge.apex);
    // A full turn of open space around the edge: the screen has no thickness.
    edge.wedgeAngle = 2.0f * std::numbers::pi_v<float>;
    edge.medium = &medium;
  }

  void factor(float lx, float lz, float out[4]) const {
    const float listener[4] = {lx, 0, lz, 0};
    computeEdgeDiffraction(edge, source, listener, medium.wavelength, out);
  }

  PropagationMedium medium;
  DiffractionVertex edge;
  float source[4] = {3, 0, 1, 0};
};

TEST_F(ScreenEdge, LitListenerIsNotAttenuated) {
  float out[4];
  // The ray from the source at (3, 1) over the edge at (5, 2) rises by 1 in 2 and reaches z = 3 at
  // x = 7, so both heights are in the light.
  for (float z : {3.5f, 5.0f}) {
    factor(7.0f, z, out);
    for (float g : out) EXPECT_EQ(g, 1.0f) << z;
  }
}

TEST_F(ScreenEdge, ShadowDeepensWithFrequencyAndAngleAndJoinsTheBoundary) {
  float deep[4], shallow[4], boundary[4];
  factor(7.0f, 0.5f, deep);
  factor(7.0f, 2.5f, shallow);
  factor(7.0f, 2.97f, boundary);  // the shadow boundary passes z = 3 at x = 7
  for (int b = 0; b < 4; ++b) {
    EXPECT_GT(deep[b], 0.0f);
    EXPECT_LT(deep[b], shallow[b]);
    EXPECT_LE(shallow[b], 1.0f);
    EXPECT_GT(boundary[b], 0.8f) << b;
    // The bands run from 125 to 8000 Hz, so each must be weaker than the one before it.
    if (b) {
      EXPECT_LT(deep[b], deep[b - 1]);
    }
  }
}

TEST_F(ScreenEdge, PathEnergyIsTheEdgeFactorOverTheSpreadAndItsDelayBoundsIt) {
  PropagationSnapshot snapshot;
  DiffractionPath path;
  path.vertices[0] = edge;
  path.count = 1;
  const float listener[4] = {7, 0, 1, 0};
  // The path starts at the listener and ends at the source, while computeEdgeDiffraction below
  // takes the source first.
  std::copy(listener, listener + 4, path.start);
  SourceEntry entry;
  entry.maximumDelay = 1.0f;
  float energy[4], delay = 0, length = 0;
  ASSERT_TRUE(evaluateDiffractedPath(snapshot, path, entry, source, energy, &delay, &length));
  // Both legs are 2 across and 1 up, the square root of 5 each. The squared length is 20, so the
  // spread divides by 4 pi times 21.
  const float expectedLength = 2.0f * std::sqrt(5.0f);
  EXPECT_NEAR(length, expectedLength, 1e-5f);
  EXPECT_NEAR(delay, expectedLength / 343.0f, 1e-7f);
  float edgeFactor[4];
  computeEdgeDiffraction(edge, source, listener, medium.wavelength, edgeFactor);
  for (int b = 0; b < 4; ++b)
    EXPECT_NEAR(energy[b], edgeFactor[b] * 0.07957747f / (expectedLength * expectedLength + 1.0f), 1e-7f);
  // The edge is reached at half the total delay: 0.5 passes a limit of 0.6 although the whole path
  // does not, and fails one of 0.4.
  entry.maximumDelay = 0.6f * expectedLength / 343.0f;  // the segment after the last vertex is not checked
  EXPECT_TRUE(evaluateDiffractedPath(snapshot, path, entry, source, energy, &delay, &length));
  entry.maximumDelay = 0.4f * expectedLength / 343.0f;  // passed at the first vertex
  EXPECT_FALSE(evaluateDiffractedPath(snapshot, path, entry, source, energy, &delay, &length));
}

}  // namespace
