/*
 * Checks the acoustics of a box room: reverberation times, levels, directional weights and sends
 * from RoomParameters, and the image-source reflections computed from the same room. The expected
 * values come from Eyring's formula and from mirroring the source in the walls by hand. Rooms are
 * centred on the origin in the cases worked out here, so the default 8 x 3 x 5 box has its x walls
 * at ±4. Tests change room fields directly and raise the dirty flag when they alter walls or size
 * after a computation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "direct_renderer/image_sources.h"
#include "direct_renderer/room_parameters.h"

namespace {

using KyxHQ::RoomParameters;

RoomParameters reflectiveRoom(float w, float h, float d, float wall, float band) {
  RoomParameters room;
  room.dimensions[0] = w, room.dimensions[1] = h, room.dimensions[2] = d;
  for (int i = 0; i < 6; ++i) {
    room.wallReflection[i] = wall;
    for (float& b : room.bandReflection[i]) b = band;
  }
  room.dirty = true;
  return room;
}

TEST(BoxRoom, NearlyPerfectWallsLeaveOnlyAirAbsorption) {
  const float listener[3] = {0, 0, 0};
  for (float size : {3.0f, 12.0f}) {
    RoomParameters room = reflectiveRoom(size, size / 2, size * 1.5f, 0.97f, 1.0f);
    float times[4];
    // Any of the three outputs may be null when the caller does not need it.
    room.computeReverbParameters(listener, times, nullptr, nullptr);
    // A wall value of 0.97 with band value 1 gives zero absorption, so the volume cancels and the
    // time is 0.16 divided by the air absorption, whatever the room size. The lowest band would
    // reach 0.16 / 0.00028 ≈ 569 and the next about 28, so both are held at the limit of 10. The
    // third gives 0.16 / 0.02766 ≈ 5.78.
    EXPECT_EQ(times[0], 10.0f) << size;
    EXPECT_EQ(times[1], 10.0f) << size;
    EXPECT_NEAR(times[2], 5.78f, 0.03f) << size;
    EXPECT_NEAR(times[3], 0.345f, 0.003f) << size;
  }
}

TEST(BoxRoom, DefaultRoomTimesLevelsAndSends) {
  RoomParameters room;
  room.setContextDefaults();
  const float listener[3] = {0, 0, 0};
  // The weights are grouped by channel with four bands each, so channel 1 starts at index 4 and
  // the three directional channels fill indices 4 to 15.
  float times[4], levels[4], weights[16];
  room.computeReverbParameters(listener, times, levels, weights);
  for (int b = 0; b < 4; ++b) {
    // Eyring by hand for the 8 x 3 x 5 box.
    const double s = 2 * (3 * 5 + 8 * 3 + 8 * 5), v = 120;
    const double alpha = 1 - 0.9 * double(room.bandReflection[0][b]) / 0.97;
    const double air[] = {0.00028133392, 0.0057001114, 0.02766323, 0.4641285};
    // The offset 1.000001 keeps the logarithm finite even when a band absorbs everything.
    EXPECT_NEAR(times[b], 0.16 * v / (-s * std::log(1.000001 - alpha) + v * air[b]), 1e-3) << b;
    EXPECT_GT(levels[b], 0.0f);
  }
  // A centred listener hears the walls from all sides: only the omnidirectional part remains.
  EXPECT_NEAR(weights[0], 0.282095f, 1e-6f);
  for (int i = 4; i < 16; ++i) EXPECT_NEAR(weights[i], 0.0f, 1e-6f) << i;
  // The send is 1 at the reference distance and grows with distance.
  const float power[4] = {1, 1, 1, 1};
  float near[4], far[4];
  // The reference distance is a sixth of the summed dimensions, here 16 / 6 ≈ 2.67.
  room.computeReverbSend((8 + 3 + 5) / 6.0f, power, near);
  room.computeReverbSend(10, power, far);
  for (int b = 0; b < 4; ++b) {
    EXPECT_NEAR(near[b], 1.0f, 1e-5f);
    EXPECT_GT(far[b], near[b]);
  }
}

TEST(BoxRoom, DirectionalWeightsFollowTheNearWallsAndVanishWithoutReflections) {
  RoomParameters room;
  room.setContextDefaults();
  // The room must stay in place for this test; a box that moved with the listener could never have
  // it outside.
  room.followListener = false;
  room.positionGiven = true;
  float weights[16];
  const float inside[3] = {3.5f, 0, 0};
  room.computeReverbParameters(inside, nullptr, nullptr, weights);
  for (int i = 4; i < 16; ++i) EXPECT_NEAR(weights[i], 0.0f, 1e-6f);  // walls on every side
  const float listener[3] = {6, 0, 0};  // outside, beyond the +x wall
  room.computeReverbParameters(listener, nullptr, nullptr, weights);
  EXPECT_GT(weights[4], 0.1f);  // channel 1 points to −x, where the room is
  // The listener is displaced along x only, so the room lies evenly about it on channel 2's axis
  // and that weight cancels.
  EXPECT_NEAR(weights[8], 0.0f, 1e-6f);
  for (float& r : room.wallReflection) r = 0;
  room.dirty = true;
  room.computeReverbParameters(listener, nullptr, nullptr, weights);
  for (float w : weights) EXPECT_EQ(w, 0.0f);
}

TEST(BoxRoom, DegenerateRoomsGiveSilenceNotNaN) {
  const float listener[3] = {0, 0, 0};
  const float power[4] = {1, 1, 1, 1};
  struct Case {
    float w, h, d, wall;
  } cases[] = {{0, 3, 5, 0.9f}, {0, 0, 0, 0.9f}, {8, 3, 5, 1.5f}};
  for (const Case& c : cases) {
    // The first two rooms have no volume, and the second has no surface either. In the third, 1.5
    // / 0.97 exceeds 1, so absorption becomes negative and the plain Eyring denominator would be
    // below zero in every band. The times must still be finite and not negative.
    RoomParameters room = reflectiveRoom(c.w, c.h, c.d, c.wall, 1.0f);
    float times[4], levels[4], weights[16], send[4];
    room.computeReverbParameters(listener, times, levels, weights);
    room.computeReverbSend(2, power, send);
    for (int b = 0; b < 4; ++b) {
      EXPECT_TRUE(std::isfinite(times[b]) && std::isfinite(levels[b]) && std::isfinite(send[b])) << c.w << " " << b;
      EXPECT_GE(times[b], 0.0f);
      if (c.w == 0) {
        EXPECT_EQ(times[b], 0.0f);
      }
    }
    for (float w : weights) EXPECT_TRUE(std::isfinite(w));
  }
}

KyxHQ::ReflectionRequest request(RoomParameters& room, const float listener[3], const float source[3]) {
  KyxHQ::ReflectionRequest r;
  // The request only points to the room, so the caller's room must outlive it.
  r.context.room = &room;
  for (int i = 0; i < 3; ++i) r.context.listener[i] = listener[i], r.source[i] = source[i];
  r.jitter = false;
  // The near range lies well beyond the first-order images, so distance does not lower their gain
  // and the six walls can be expected to match.
  r.nearRange = 100;
  r.farRange = 1000;
  return r;
}

TEST(ImageSources, FirstOrderImagesOfTheSixWalls) {
  RoomParameters room;
  room.setContextDefaults();
  const float listener[3] = {0, 0, 0}, source[3] = {1, 0.5f, -2};
  KyxHQ::ReflectionRequest r = request(room, listener, source);
  r.maxRendered = 6;
  KyxHQ::ReflectionTap taps[25];
  // Seven taps are the direct sound plus one image for each wall.
  ASSERT_EQ(KyxHQ::computeReflectionTaps(r, taps), 7);
  EXPECT_EQ(taps[0].offset[0], 1.0f);
  EXPECT_EQ(taps[0].delay, 0);
  EXPECT_NEAR(taps[0].distance, std::sqrt(1 + 0.25f + 4), 1e-5f);
  EXPECT_NEAR(taps[1].offset[0], 8 - 1, 1e-5f);  // mirrored in the wall at x = +4
  EXPECT_NEAR(taps[2].offset[0], -8 - 1, 1e-5f);
  const float gain = 0.9f * (0.72124004f + 0.92769015f + 0.93430227f + 0.91010541f) * 0.07957747f;
  for (int k = 1; k < 7; ++k) {
    EXPECT_NEAR(taps[k].gain, gain, 1e-6f) << k;
    // Delays count from the arrival of the direct sound. For the +x wall the image is 7.297 away
    // and the source 2.291, so the delay is 5.006 * 0.002915452 * 48000 ≈ 700.5, rounded to 701.
    EXPECT_EQ(taps[k].delay, std::lround((taps[k].distance - taps[0].distance) * 0.002915452f * 48000)) << k;
  }
}

TEST(ImageSources, AtMostTwentyFiveTapsLoudestFirst) {
  RoomParameters room;
  room.setContextDefaults();
  const float listener[3] = {0.3f, 0.1f, 0.2f}, source[3] = {1, 0.5f, -2};
  KyxHQ::ReflectionRequest r = request(room, listener, source);
  r.maxRendered = 12;
  KyxHQ::ReflectionTap taps[25];
  const std::int32_t count = KyxHQ::computeReflectionTaps(r, taps);
  EXPECT_EQ(count, 25);
  EXPECT_EQ(taps[0].delay, 0);
  // The loop starts at 2 because tap 0, the direct sound, keeps its place whatever its gain. The
  // ordering applies to the reflections alone.
  for (int k = 2; k < count; ++k) EXPECT_GE(std::fabs(taps[k - 1].gain), std::fabs(taps[k].gain));
  r.boxReflections = false;
  EXPECT_EQ(KyxHQ::computeReflectionTaps(r, taps), 1);
}

TEST(ImageSources, NoImagesForWallsTheListenerIsOutsideOf) {
  RoomParameters room;
  room.setContextDefaults();
  room.followListener = false;
  const float listener[3] = {5, 0, 0}, source[3] = {3, 0, 0};  // beyond the +x wall at 4
  KyxHQ::ReflectionRequest r = request(room, listener, source);
  r.maxRendered = 6;
  KyxHQ::ReflectionTap taps[25];
  const std::int32_t count = KyxHQ::computeReflectionTaps(r, taps);
  // Mirroring the source at 3 in the wall at 4 puts the image at 2 * 4 − 3 = 5. Adding the
  // listener position turns the offset back into room coordinates for this check.
  for (int k = 1; k < count; ++k) EXPECT_NE(std::lround(taps[k].offset[0] + listener[0]), 5) << k;
  EXPECT_LT(count, 7);
}

TEST(ImageSources, JitterStaysWithinOnePercentAndIsOffOnRequest) {
  RoomParameters room;
  room.setContextDefaults();
  const float listener[3] = {0, 0, 0}, source[3] = {1, 0.5f, -2};
  KyxHQ::ReflectionRequest r = request(room, listener, source);
  KyxHQ::ReflectionTap a[25], b[25], jittered[25];
  const std::int32_t count = KyxHQ::computeReflectionTaps(r, a);
  r.seed = 12345;
  // With jitter off, the seed must not influence the result.
  KyxHQ::computeReflectionTaps(r, b);
  r.jitter = true;
  KyxHQ::computeReflectionTaps(r, jittered);
  bool moved = false;
  for (int k = 0; k < count; ++k) {
    EXPECT_EQ(a[k].delay, b[k].delay);
    const float plain = a[k].distance * 0.002915452f * 48000 - a[0].distance * 0.002915452f * 48000;
    EXPECT_GE(float(jittered[k].delay), std::floor(plain) - 1) << k;
    // Jitter only lengthens a path, by up to 1% of its full length rather than of its delay after
    // the direct sound. A path of 7.3 is about 1022 samples long, so it may arrive some 10 samples
    // later. One more sample on either side allows for rounding.
    EXPECT_LE(float(jittered[k].delay), plain + 0.01f * a[k].distance * 0.002915452f * 48000 + 1) << k;
    moved |= jittered[k].delay != a[k].delay;
  }
  EXPECT_TRUE(moved);
}

}  // namespace
