/*
 * Feeds the room analyzer rays from a box whose true size is known and compares its estimate with
 * that box. Rays are cast at a rate set by the elapsed time, their hits go into a cache, an
 * estimate is drawn from them, and the smoothed room moves towards the estimate. The tests drive
 * this through update, or call castRays and interpolateRoom alone to see one stage. The box is
 * shared by pointer, so it must outlive the analyzer's updates and may change between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "direct_renderer/room_analyzer.h"

namespace {

// An analytic box in host axes (z negated from the renderer's): centre, extents and
// the band reflections of every wall.
struct HostBox {
  float centre[3];
  float extent[3];
  float bands[4];
};

// Finds the nearest wall ahead of a ray that starts inside. With centre 1 and extent 6 the +x face
// lies at 1 + 3 = 4, so a ray from x = 0.2 along +x travels 3.8. The normal has unit length and
// points into the room. On a miss the outputs stay untouched, which is how the caller can tell.
void castIntoBox(const float origin[3], const float direction[3], float hit[3], float normal[3], float bands[4], void* user) {
  const HostBox& box = *static_cast<const HostBox*>(user);
  float nearest = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int a = 0; a < 3; ++a) {
    if (direction[a] == 0) continue;
    const float face = box.centre[a] + (direction[a] > 0 ? 0.5f : -0.5f) * box.extent[a];
    const float t = (face - origin[a]) / direction[a];
    // A wall behind the origin gives a negative t and is skipped.
    if (t > 0 && t < nearest) nearest = t, axis = a;
  }
  if (axis < 0) return;
  for (int a = 0; a < 3; ++a) hit[a] = origin[a] + nearest * direction[a];
  // Only the component on the hit axis is written, so the caller has to pass the normal zeroed.
  normal[axis] = direction[axis] > 0 ? -1.0f : 1.0f;
  std::copy(box.bands, box.bands + 4, bands);
}

// Sends the analyzer's rays into the box.
void aimAtBox(KyxHQ::RoomAnalyzer& analyzer, HostBox& box) {
  analyzer.raycast = castIntoBox;
  analyzer.userData = &box;
}

TEST(RoomAnalyzer, ConvergesToAnAnalyticBox) {
  HostBox box{{1, 0.5f, 2}, {6, 3, 8}, {0.8f, 0.7f, 0.6f, 0.5f}};
  KyxHQ::RoomAnalyzer analyzer;
  aimAtBox(analyzer, box);
  analyzer.active = true;
  // In host axes z is +1.5, within the box's span of 2 - 4 = -2 to 2 + 4 = 6.
  const float listener[3] = {0.2f, 0.1f, -1.5f};  // renderer axes: inside the box
  for (int step = 0; step < 60; ++step) analyzer.update(listener, 0.1f);
  const KyxHQ::RoomParameters& room = analyzer.smoothed;
  // The same centre as the box's, with z negated for the renderer.
  const float centre[3] = {1, 0.5f, -2};
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(room.dimensions[a], box.extent[a], 0.05f * box.extent[a]) << a;
    EXPECT_NEAR(room.position[a], centre[a], 0.1f) << a;
  }
  for (int w = 0; w < 6; ++w) {
    EXPECT_GT(room.wallReflection[w], 0.8f) << w;
    EXPECT_LE(room.wallReflection[w], 0.97f) << w;
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(room.bandReflection[w][b], box.bands[b], 0.05f) << w << " " << b;
  }
  EXPECT_TRUE(room.positionGiven);
  EXPECT_FALSE(room.followListener);
}

TEST(RoomAnalyzer, WithoutHitsTheRoomCollapsesOntoTheListenerAndStaysSilent) {
  KyxHQ::RoomAnalyzer analyzer;
  const float listener[3] = {2, 1, -3};
  // No raycast is set, so not one ray can hit.
  for (int step = 0; step < 5; ++step) analyzer.update(listener, 0.5f);
  for (int w = 0; w < 6; ++w) EXPECT_EQ(analyzer.estimate.wallReflection[w], 0.0f);
  float times[4], levels[4], weights[16];
  analyzer.estimate.computeReverbParameters(listener, times, levels, weights);
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(times[b], 0.0f);
    EXPECT_EQ(levels[b], 0.0f);
  }
  // A room without extent or reflection invites a division of zero by zero, so the weights are
  // checked for NaN.
  for (float w : weights) EXPECT_FALSE(std::isnan(w));
}

TEST(RoomAnalyzer, FarHitsAreMissesAndSpawnNoSecondaryRay) {
  // The walls are 100 away from the listener at the nearest, which the analyzer treats as too far
  // to be a hit.
  HostBox box{{0, 0, 0}, {200, 200, 200}, {0.5f, 0.5f, 0.5f, 0.5f}};
  KyxHQ::RoomAnalyzer analyzer;
  aimAtBox(analyzer, box);
  const float listener[3] = {0, 0, 0};
  analyzer.castRays(listener, 10.0f / 256);  // ten rays
  // Ten rays fill ten slots; a secondary ray would have taken a further one.
  EXPECT_EQ(analyzer.nextSlot, 10);
  for (int i = 0; i < 10; ++i) {
    // castIntoBox sets a single component to 1 or -1, so a stored normal couldn't sum to zero.
    EXPECT_EQ(analyzer.hitNormals[3 * std::size_t(i)] + analyzer.hitNormals[3 * std::size_t(i) + 1] + analyzer.hitNormals[3 * std::size_t(i) + 2], 0.0f);
    EXPECT_EQ(analyzer.hitPositions[3 * std::size_t(i)], 0.0f);
  }
}

TEST(RoomAnalyzer, InterpolationSpeedJumpsOrFreezes) {
  KyxHQ::RoomAnalyzer analyzer;
  const float listener[3] = {0, 0, 0};
  analyzer.estimate.dimensions[0] = 4, analyzer.estimate.dimensions[1] = 2, analyzer.estimate.dimensions[2] = 6;
  // A speed of 1 takes over the estimate in one step however short, and 0 keeps the old room
  // however long the step.
  analyzer.interpolationSpeed = 1;
  analyzer.interpolateRoom(listener, 0.01f);
  EXPECT_EQ(analyzer.smoothed.dimensions[2], 6.0f);
  analyzer.interpolationSpeed = 0;
  analyzer.estimate.dimensions[2] = 10;
  analyzer.interpolateRoom(listener, 0.5f);
  EXPECT_EQ(analyzer.smoothed.dimensions[2], 6.0f);
  // The smoothed box grows to keep a listener who walked out of it.
  const float outside[3] = {5, 0, 0};
  analyzer.interpolateRoom(outside, 0.5f);
  // The box spanned -2 to 2 on x. With the listener at 5 the far side moves to 9 and the near side
  // stays at -2, which makes the extent 11 and the centre 3.5.
  EXPECT_FLOAT_EQ(analyzer.smoothed.position[0] + analyzer.smoothed.dimensions[0] / 2, 9.0f);
  EXPECT_FLOAT_EQ(analyzer.smoothed.position[0] - analyzer.smoothed.dimensions[0] / 2, -2.0f);
}

// The smoothed room's derived acoustics are worked out again after a step that changed
// its extents or reflections, and not after one that left them as they were.
TEST(RoomAnalyzer, TheRoomInUseIsMarkedChangedWhenItsAcousticsChange) {
  HostBox box{{0, 0, 0}, {6, 4, 3}, {0.8f, 0.7f, 0.6f, 0.5f}};
  KyxHQ::RoomAnalyzer analyzer;
  aimAtBox(analyzer, box);
  analyzer.interpolationSpeed = 1;  // the smoothed room takes each estimate at once
  const float listener[3] = {0, 0, 0};
  for (int step = 0; step < 20; ++step) analyzer.update(listener, 0.1f);
  // A reference, not a copy: the dirty flag must be read from the room that update writes to.
  KyxHQ::RoomParameters& room = analyzer.smoothed;
  room.updateDerived();
  EXPECT_FALSE(room.dirty);
  // At 256 rays a second, 0.001 s is worth about a quarter of a ray.
  analyzer.update(listener, 0.001f);  // no ray: the same estimate again
  EXPECT_FALSE(room.dirty);

  const float before = room.absorptionArea[0];
  // castIntoBox reads the box through its pointer, so the next rays already meet the moved walls.
  box.extent[0] = 10;
  for (int step = 0; step < 20; ++step) analyzer.update(listener, 0.1f);
  EXPECT_TRUE(room.dirty);
  EXPECT_GT(room.dimensions[0], 8.0f);
  room.updateDerived();
  EXPECT_GT(room.absorptionArea[0], before);
}

TEST(RoomAnalyzer, GrowingTheCacheDiscardsRaysShrinkingKeepsThem) {
  HostBox box{{0, 0, 0}, {4, 4, 4}, {0.5f, 0.5f, 0.5f, 0.5f}};
  KyxHQ::RoomAnalyzer analyzer;
  aimAtBox(analyzer, box);
  const float listener[3] = {0, 0, 0};
  // A quarter of a second is 64 rays, enough to fill the cache size set below.
  analyzer.castRays(listener, 0.25f);
  ASSERT_NE(analyzer.hitPositions[0], 0.0f);
  analyzer.setRayCacheSize(64);
  EXPECT_EQ(analyzer.cacheSize, 64);
  EXPECT_NE(analyzer.hitPositions[0], 0.0f);
  analyzer.setRayCacheSize(1024);
  EXPECT_EQ(analyzer.hitPositions[0], 0.0f);
  // A wall index of -1 marks a slot that belongs to no wall.
  EXPECT_EQ(analyzer.wallIndex[5], -1);
  EXPECT_EQ(analyzer.hitPositions.size(), 3u * 1024);
}

}  // namespace
