/*
 * Checks that a scene's ray queries become the room raycast the analyzer uses, and that a renderer
 * state starts with usable defaults. One BoxScene stands behind three callbacks: traceBox finds
 * the hit, boxMaterial hands out the box as material, and boxAbsorption reads its absorption. The
 * tests change the box between casts, and the callbacks see the change because they hold its
 * address. The last test sets up a renderer state and switches the room it reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "direct_renderer/renderer_state.h"
#include "direct_renderer/room_ray.h"

namespace {

// A closed box of one material around the origin: the first hit of a ray from inside.
struct BoxScene {
  float half[3] = {2, 1.5f, 3};
  float absorption = 0.2f;
  bool stored = false;
  float storedBands[4] = {0.1f, 0.2f, 0.3f, 0.4f};
};

// Divides the distance to the wall ahead on each axis by the direction and keeps the smallest
// result past nearLimit. From x = 0.5 along +x that is (2 - 0.5) / 1 = 1.5. Hit and miss both
// return 0, so a miss shows only in ray fields left as they were.
std::int32_t traceBox(void* scene, KyxHQ::RoomRay& ray) {
  const BoxScene& box = *static_cast<BoxScene*>(scene);
  float nearest = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to a pair of walls can't reach them, and dividing by zero would give an
    // infinity or a NaN.
    if (ray.direction[a] == 0) continue;
    const float t = ((ray.direction[a] > 0 ? box.half[a] : -box.half[a]) - ray.origin[a]) / ray.direction[a];
    if (t > ray.nearLimit && t < nearest) nearest = t, axis = a;
  }
  if (axis < 0) return 0;
  ray.hitDistance = nearest;
  ray.triangle = 7;
  ray.normal[axis] = ray.direction[axis] > 0 ? 3.0f : -3.0f;  // outward, not of unit length
  return 0;
}

KyxHQ::RoomRayMaterial boxMaterial(void* scene, const KyxHQ::RoomRay&) {
  BoxScene& box = *static_cast<BoxScene*>(scene);
  KyxHQ::RoomRayMaterial material;
  material.storedBands = box.stored;
  std::copy(box.storedBands, box.storedBands + 4, material.bands);
  // The box travels as an opaque pointer that boxAbsorption casts back, so both must agree on the
  // type.
  material.material = &box;
  return material;
}

std::int32_t boxAbsorption(void* material, float, float* value) {
  *value = static_cast<BoxScene*>(material)->absorption;
  return 0;
}

TEST(RoomRay, ReportsReflectancesAndANormalFacingBack) {
  BoxScene box;
  KyxHQ::SceneRayQueries queries{&box, traceBox, boxMaterial, boxAbsorption};
  const float origin[3] = {0.5f, 0, 0}, direction[3] = {1, 0, 0};
  float hit[3] = {}, normal[3] = {}, bands[4] = {};
  KyxHQ::roomRaycastCallback(origin, direction, hit, normal, bands, &queries);
  EXPECT_FLOAT_EQ(hit[0], 2.0f);
  EXPECT_FLOAT_EQ(normal[0], -1.0f);
  // The reflectance is one minus the absorption: 1 - 0.2 = 0.8 in each band.
  for (float b : bands) EXPECT_FLOAT_EQ(b, 0.8f);
  box.stored = true;
  ASSERT_NE(KyxHQ::traceRoomRay(origin, direction, queries, hit, normal, bands), 0);
  // Stored bands are passed on as they are: 0.4 stays 0.4 and isn't turned into 0.6.
  EXPECT_EQ(bands[3], 0.4f);
  // Absorption outside 0..1 is a miss that leaves the outputs alone.
  box.stored = false;
  box.absorption = 1.5f;
  float untouched[3] = {}, n[3] = {};
  EXPECT_EQ(KyxHQ::traceRoomRay(origin, direction, queries, untouched, n, bands), 0);
  EXPECT_EQ(untouched[0], 0.0f);
  // Queries without callbacks count as a miss, not a crash.
  KyxHQ::SceneRayQueries none;
  EXPECT_EQ(KyxHQ::traceRoomRay(origin, direction, none, hit, normal, bands), 0);
}

TEST(RoomRay, DrivesTheRoomAnalyzer) {
  BoxScene box;
  KyxHQ::SceneRayQueries queries{&box, traceBox, boxMaterial, boxAbsorption};
  KyxHQ::RoomAnalyzer analyzer;
  analyzer.raycast = KyxHQ::roomRaycastCallback;
  analyzer.userData = &queries;
  const float listener[3] = {0, 0, 0};
  for (int step = 0; step < 40; ++step) analyzer.update(listener, 0.1f);
  // The extents are twice the half sizes of the box: 4, 3 and 6.
  EXPECT_NEAR(analyzer.smoothed.dimensions[0], 4.0f, 0.2f);
  EXPECT_NEAR(analyzer.smoothed.dimensions[1], 3.0f, 0.15f);
  EXPECT_NEAR(analyzer.smoothed.dimensions[2], 6.0f, 0.3f);
  EXPECT_NEAR(analyzer.smoothed.bandReflection[0][2], 0.8f, 0.02f);
}

TEST(RendererState, StartsWithTheStaticRoomAndInitialises) {
  KyxHQ::RendererState state;
  EXPECT_EQ(&state.currentRoom(), &state.room);
  EXPECT_EQ(state.room.dimensions[0], 8.0f);
  EXPECT_EQ(state.room.wallReflection[5], 0.25f);
  EXPECT_EQ(state.maxReflections, 24);
  float scratch[256];
  ASSERT_EQ(state.initialize(44100, 256, scratch, nullptr), 0);
  EXPECT_EQ(state.hrtfManager.currentSet, 0);
  EXPECT_TRUE(state.directivityBank.built());
  EXPECT_FLOAT_EQ(state.headModel.radius, 0.093f);
  state.activeRoom = &state.roomAnalyzer.smoothed;
  // currentRoom follows the activeRoom pointer, so the analyzer's result is used without a copy.
  EXPECT_EQ(&state.currentRoom(), &state.roomAnalyzer.smoothed);
  EXPECT_EQ(state.initialize(8000, 256, scratch, nullptr), 2001);
}

}  // namespace
