/*
 * Checks how box room, dynamic room and HRTF settings are stored, clamped or refused when they go
 * through the flat interface. The tests create their own contexts, so no setting carries over from
 * one test to the next. Values are written by a setter and mostly read back by the matching
 * getter; return codes tell acceptance (0) from refusal. Where the wording matters, logging runs
 * the call and hands on its code, and logged is read straight afterwards for the text.
 */
#include <cmath>

#include "flat_fixture.h"

namespace {

using RoomApi = FlatApi;

TEST_F(RoomApi, SimpleBoxRoomClampsAndRefuses) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto set = FLAT(kyxAudio_SetSimpleBoxRoomParameters);
  auto get = FLAT(kyxAudio_GetSimpleBoxRoomParameters);
  kyxAudioBoxRoomParameters room{40, 1.0f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 6, 3, 4};
  ASSERT_EQ(set(context, &room), 0);
  // Starts zeroed, so the size of 40 read below is written by the getter and need not be filled in
  // by the caller.
  kyxAudioBoxRoomParameters back{};
  ASSERT_EQ(get(context, &back), 0);
  EXPECT_EQ(back.size, 40u);
  // A reflection of exactly 1.0 is accepted but stored as 0.97, while 0.5 comes back unchanged;
  // the 1.1 in the first case below is refused outright.
  EXPECT_FLOAT_EQ(back.reflectNegX, 0.97f);
  EXPECT_FLOAT_EQ(back.reflectPosX, 0.5f);
  EXPECT_FLOAT_EQ(back.reflectHostNegZ, 0.1f);
  EXPECT_EQ(back.depth, 4.0f);
  struct Case {
    kyxAudioBoxRoomParameters room;
    const char* message;
  };
  // Each case spoils one thing in an otherwise acceptable room: a reflection of 1.1, a first
  // dimension of 0, or a size field of 36 instead of 40.
  const Case cases[] = {
      {{40, 1.1f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 6, 3, 4},
       "kyxAudio_SetSimpleBoxRoomParameters: Reflection parameter out of range, must be between 0 and 0.95\n"},
      {{40, 0.5f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0, 3, 4},
       "kyxAudio_SetSimpleBoxRoomParameters: Invalid room dimensions, must be greater than 0\n"},
      {{36, 0.5f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 6, 3, 4},
       "kyxAudio_SetSimpleBoxRoomParameters: Param size invalid -- mismatched versions?\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logging([&] { return set(context, &c.room); }), 2001);
    EXPECT_EQ(logged(), c.message);
  }
  // The room accepted at the start is now refused, without a message, purely because reflection
  // model 3 is selected. This has to come last, since the cases above expect messages.
  ASSERT_EQ(FLAT(kyxAudio_SetReflectionModel)(context, 3), 0);
  EXPECT_EQ(logging([&] { return set(context, &room); }), 2001);
  EXPECT_EQ(logged(), "");
}

TEST_F(RoomApi, DynamicRoomSettingsAreClamped) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  // An excessive ray rate still returns 0: the caller learns of the clamping only from the log.
  EXPECT_EQ(logging([&] { return FLAT(kyxAudio_SetDynamicRoomRaysPerSecond)(context, 10000); }), 0);
  EXPECT_EQ(logged(),
            "kyxAudio_SetDynamicRoomRaysPerSecond: RaysPerSecond 10000 is outside the range 0 - 8192, clamping value\n");
  EXPECT_EQ(logging([&] { return FLAT(kyxAudio_SetDynamicRoomRaysRayCacheSize)(context, 10); }), 0);
  EXPECT_NE(logged().find("10"), std::string::npos);
  // Three floats per hit. The 1.0 fill makes untouched entries visible: past the first 64 hits,
  // from float 192 to 1799, the call must have written zeros.
  std::vector<float> points(3 * 600, 1.0f), normals(3 * 600, 1.0f);
  ASSERT_EQ(FLAT(kyxAudio_GetRaycastHits)(context, points.data(), normals.data(), 600), 0);
  for (std::size_t i = 3 * 64; i < points.size(); ++i) ASSERT_EQ(points[i], 0.0f) << i;
  EXPECT_EQ(FLAT(kyxAudio_SetRenderMode)(context, 2), 2001);
  EXPECT_EQ(FLAT(kyxAudio_SetRenderMode)(context, 3), 0);
  int32_t mode = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetRenderMode)(context, &mode), 0);
  EXPECT_EQ(mode, 3);
  // Unlike the ray rate and the diffraction order, a bounce count of 25 and a model of 4 are
  // refused rather than clamped.
  EXPECT_EQ(FLAT(kyxAudio_SetReflectionBounceCount)(context, 25), 2001);
  EXPECT_EQ(FLAT(kyxAudio_SetReflectionModel)(context, 4), 2001);
  EXPECT_EQ(logging([&] { return FLAT(kyxAudio_SetDiffractionOrder)(context, 12); }), 0);
  EXPECT_EQ(logged(),
            "kyxAudio_SetDiffractionOrder: Diffraction Order 12 is outside the range 0 - 10, the value will be clamped\n");
}

TEST_F(RoomApi, RoomDimensionsFollowTheListenerAndTheUnitScale) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  // No box has been set yet, so the room position read below, z = 3, is the listener's.
  ASSERT_EQ(FLAT(kyxAudio_SetListenerVectors)(context, 1, 2, 3, 0, 0, -1, 0, 1, 0), 0);
  float extents[3], reflections[6], position[3];
  ASSERT_EQ(FLAT(kyxAudio_GetRoomDimensions)(context, extents, reflections, position), 0);
  EXPECT_EQ(extents[0], 8.0f);
  EXPECT_EQ(extents[2], 5.0f);
  EXPECT_FLOAT_EQ(reflections[3], 0.9f);
  EXPECT_FLOAT_EQ(position[2], 3.0f);
  float bands[24];
  // One value for all 24 bands keeps the check on bandsHostPosZ independent of the order of the
  // walls in the array.
  for (int i = 0; i < 24; ++i) bands[i] = 0.5f;
  ASSERT_EQ(FLAT(kyxAudio_SetAdvancedBoxRoomParametersUnity)(context, 4, 2.5f, 6, 0, 1, 0, -2, bands), 0);
  kyxAudioAdvancedBoxRoomParameters room{};
  ASSERT_EQ(FLAT(kyxAudio_GetAdvancedBoxRoomParameters)(context, &room), 0);
  EXPECT_EQ(room.lockToListener, 0u);
  EXPECT_FLOAT_EQ(room.position[2], -2.0f);
  EXPECT_FLOAT_EQ(room.bandsHostPosZ[3], 0.5f);
  ASSERT_EQ(FLAT(kyxAudio_GetRoomDimensions)(context, extents, reflections, position), 0);
  EXPECT_FLOAT_EQ(position[0], 1.0f);
  EXPECT_FLOAT_EQ(reflections[0], 0.97f);
  EXPECT_EQ(FLAT(kyxAudio_GetRoomDimensions)(context, extents, reflections, nullptr), 2001);
}

TEST_F(RoomApi, HrtfSettings) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  int32_t index = -1, count = 0;
  EXPECT_EQ(FLAT(kyxAudio_LoadHRTFDataSet)(context, "/nonexistent/set.bin", &index), 2000);
  // The literal is shorter than the array and the rest is zero-filled, so all 64 bytes passed are
  // initialised.
  const char garbage[64] = "not a data set";
  EXPECT_EQ(FLAT(kyxAudio_LoadHRTFDataSetMemory)(context, garbage, sizeof garbage, &index), 2000);
  // Set 0 must still answer after both failed loads.
  ASSERT_EQ(FLAT(kyxAudio_GetHRTFDataSetIRCount)(context, 0, &count), 0);
  EXPECT_GT(count, 0);
  ASSERT_EQ(FLAT(kyxAudio_SetHRTFInterpolationMode)(context, 1, 1), 0);
  int32_t mode = 0, scheme = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetHRTFInterpolationMode)(context, &mode, &scheme), 0);
  EXPECT_EQ(mode * 10 + scheme, 11);
}

}  // namespace
