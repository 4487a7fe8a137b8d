/*
 * Calls the library's exported functions by name, as a host would, and checks return codes, handle
 * numbers and the values that cross the C interface. Each test builds its objects through Create
 * calls and feeds the returned handles to later calls, so the order of the calls matters. Host and
 * library z axes point opposite ways, which is why several expected values change sign. Most calls
 * answer 0 on success and a negative code on refusal, while Create calls answer the new handle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tacx_kit.h"
#include "testkit/library_fixture.h"
#include "built_paths.h"

namespace {

// Loads the library as a host does. It is linked -z nodelete, so it stays mapped once
// loaded: CTest runs each test in a process of its own to start from a fresh library.
// Run whole, the executable shares one library among its tests, so a test destroys the
// interactables it made: an interactor meets every live one.
class TacxAbi : public testkit::LibraryFixture {
 protected:
  TacxAbi() : LibraryFixture(testkit::builtPath(TACX_LIBRARY)) {}

  template <class F>
  F fn(const char* name) {
    return exported<F>(name);
  }
};

// The declared function supplies the type and its spelling the symbol name, so a call whose
// arguments do not fit the declaration fails to compile.
#define CALL(name, ...) fn<decltype(&::name)>(#name)(__VA_ARGS__)

// Compares the bytes because == treats 0.0f and -0.0f as equal and would hide a lost sign.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(TacxAbi, VersionAndLogCallback) {
  const char* version = nullptr;
  EXPECT_EQ(CALL(tacx_Common_GetVersion, &version), 0);
  EXPECT_STREQ(version, "0.64.0");
  // Static because the callback is a plain function pointer, so its lambda cannot capture locals.
  // Statics also outlive one run of the test, hence the clearing below.
  static std::vector<std::string> messages;
  static std::vector<int> levels;
  messages.clear();
  CALL(tacx_SetNativeLogCallback, [](const char* message, int32_t level, int32_t length) {
    messages.emplace_back(message, static_cast<std::size_t>(length));
    levels.push_back(level);
  });
  // Installing the callback is enough to bring one message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "NativeLog: connection established!");
  EXPECT_EQ(levels[0], 5);
  // Passing null must not bring a second message, so the count stays at 1.
  CALL(tacx_SetNativeLogCallback, nullptr);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(TacxAbi, HandlesStartAtZeroPerFamilyAndAreNotReused) {
  // The exact numbers in this test hold only when no earlier test has created handles in the same
  // process.
  EXPECT_EQ(CALL(tacx_PokeInteractor_Create), 0);
  EXPECT_EQ(CALL(tacx_PokeInteractor_Create), 1);
  // Poke and ray interactors share one counter, so this one is 2, not 0.
  EXPECT_EQ(CALL(tacx_RayInteractor_Create), 2);
  EXPECT_EQ(CALL(tacx_Interactor_Destroy, 1), 0);
  EXPECT_EQ(CALL(tacx_Interactor_Destroy, 1), -1);
  // Handle 1 has been freed but is not given out again; the counter moves on to 3.
  EXPECT_EQ(CALL(tacx_PokeInteractor_Create), 3);
  EXPECT_EQ(CALL(tacx_Selector_Create), 0);
  EXPECT_EQ(CALL(tacx_DataSource_Create, 2), 0);
  EXPECT_EQ(CALL(tacx_DataSource_Create, 0), -1);
  EXPECT_EQ(CALL(tacx_DataSource_Create, 3), -2);
  EXPECT_EQ(CALL(tacx_DataModifier_Create, 1, 0), 1);  // one counter for sources and modifiers
  // An unknown input handle answers -3, while an unknown modifier kind answers -1. Neither failure
  // uses up a number, so the next source gets 2.
  EXPECT_EQ(CALL(tacx_DataModifier_Create, 1, 9), -3);
  EXPECT_EQ(CALL(tacx_DataModifier_Create, 7, 0), -1);
  EXPECT_EQ(CALL(tacx_DataSource_Create, 1), 2);
}

TEST_F(TacxAbi, KindChecksAnswerMinusOne) {
  int32_t poke = CALL(tacx_PokeInteractor_Create);
  int32_t ray = CALL(tacx_RayInteractor_Create);
  // The rotation comes first, with w fourth, and the position after it, so this is the identity
  // pose.
  tacx_Pose pose{0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(CALL(tacx_PokeInteractor_SetPointTransform, ray, pose), -1);
  EXPECT_EQ(CALL(tacx_RayInteractor_SetMaxRayLength, poke, 2.0f), -1);
  tacx_Vector3 out{};
  EXPECT_EQ(CALL(tacx_RayInteractor_GetOrigin, ray, nullptr), -1);
  EXPECT_EQ(CALL(tacx_RayInteractor_GetEnd, poke, &out), -1);
  // The 7 is a marker: it shows that a failed call leaves the output as it was.
  int32_t state = 7;
  EXPECT_EQ(CALL(tacx_Interactor_GetState, 42, &state), -1);
  EXPECT_EQ(state, 7);
  EXPECT_EQ(CALL(tacx_Interactor_GetState, poke, nullptr), -1);
  int32_t box = CALL(tacx_PointableAxisAlignedBox_Create, nullptr, nullptr);
  EXPECT_EQ(CALL(tacx_PointablePlane_GetNormal, box, &out), -1);
  EXPECT_EQ(CALL(tacx_PointableSurface_SetPose, box, &pose), -1);
  EXPECT_EQ(CALL(tacx_PointableAxisAlignedBox_SetCentroid, box, nullptr), -4);
  // With both the handle and the pointer bad the answer is -1, not -4, so the handle is checked
  // first.
  EXPECT_EQ(CALL(tacx_PointableAxisAlignedBox_SetCentroid, box + 1, nullptr), -1);
  EXPECT_EQ(CALL(tacx_RayInteractable_Create, 5), -1);
  EXPECT_EQ(CALL(tacx_PokeInteractable_Create, 0), -1);  // no surface patch 0 yet
}

TEST_F(TacxAbi, PosesAndVectorsAreMirroredBitForBit) {
  int32_t ray = CALL(tacx_RayInteractor_Create);
  // The -0.0f entries catch a mirroring done as 0 - x. There and back, that would turn -0.0f into
  // 0.0f, whereas flipping the sign bit twice restores it.
  tacx_Pose pose{0.1f, -0.2f, -0.0f, 0.97f, 1.5f, -0.0f, 2.25f};
  ASSERT_EQ(CALL(tacx_RayInteractor_SetPose, ray, pose), 0);
  tacx_Vector3 origin{};
  ASSERT_EQ(CALL(tacx_RayInteractor_GetOrigin, ray, &origin), 0);
  EXPECT_TRUE(sameBits(origin.x, pose.px) && sameBits(origin.y, pose.py) && sameBits(origin.z, pose.pz));

  int32_t fresh = CALL(tacx_RayInteractor_Create);
  CALL(tacx_Interactor_Update, fresh);
  tacx_Vector3 end{};
  ASSERT_EQ(CALL(tacx_RayInteractor_GetEnd, fresh, &end), 0);
  EXPECT_FLOAT_EQ(end.z, 1);  // the library's -1 along z, mirrored

  int32_t source = CALL(tacx_DataSource_Create, 2);
  tacx_HandData hand{};
  for (int i = 0; i < 24; ++i) {
    float q[4] = {0.01f * i, -0.0f, 0.5f, -0.7f};
    std::memcpy(hand.jointRotations[i], q, sizeof q);
  }
  hand.rootPose = pose;
  ASSERT_EQ(CALL(tacx_ExternalHandSource_SetData, source, &hand), 0);
  tacx_HandData back{};
  ASSERT_EQ(CALL(tacx_DataSource_GetData, source, &back), 0);
  // Comparing raw bytes works because the record has no padding: 24 rotations of 16 bytes and a
  // pose of 28 make its 412 bytes.
  EXPECT_EQ(std::memcmp(&hand, &back, sizeof hand), 0);

  int32_t dummy = CALL(tacx_DataSource_Create, 1);
  ASSERT_EQ(CALL(tacx_DataSource_GetData, dummy, &back), 0);
  // The dummy source's own data is mirrored on the way out too, so a zero component must arrive
  // with its sign bit set.
  EXPECT_TRUE(sameBits(back.jointRotations[3][2], -0.0f));
  EXPECT_EQ(back.jointRotations[3][3], -1.0f);
  EXPECT_TRUE(sameBits(back.rootPose.pz, -0.0f));
  // Kind 1 supplies its own data and refuses data from the host; the kind 2 source above accepted
  // it.
  EXPECT_EQ(CALL(tacx_ExternalHandSource_SetData, dummy, &hand), -1);
  EXPECT_EQ(CALL(tacx_ExternalHandSource_SetData, 99, nullptr), -1);
  EXPECT_EQ(CALL(tacx_DataSource_SetAttributeFloat, source, 1, 1.0f), -1);
}

TEST_F(TacxAbi, PayloadsOfBothFamilies) {
  int32_t interactor = CALL(tacx_PokeInteractor_Create);
  uint64_t value = 0;
  // Reading a payload that has not been set is an error, and value is not to be used.
  EXPECT_EQ(CALL(tacx_Interactor_GetPayload, interactor, &value), -1);
  EXPECT_EQ(CALL(tacx_Interactor_SetPayload, interactor, 0), -1);
  EXPECT_EQ(CALL(tacx_Interactor_SetPayload, interactor, 77), 0);
  // Zero is refused as a payload even after a real one is set; the read that follows shows that 77
  // survived.
  EXPECT_EQ(CALL(tacx_Interactor_SetPayload, interactor, 0), -1);
  EXPECT_EQ(CALL(tacx_Interactor_GetPayload, interactor, &value), 0);
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(CALL(tacx_Interactor_GetPayload, interactor, nullptr), -1);

  tacx_Pose plane{0, 0, 0, 1, 0, 0, 0};
  // A null box array is accepted together with a count of 0.
  int32_t patch = CALL(tacx_ClippedPlaneSurface_Create, &plane, nullptr, 0);
  int32_t interactable = CALL(tacx_PokeInteractable_Create, patch);
  ASSERT_GE(interactable, 0);
  EXPECT_EQ(CALL(tacx_Interactable_GetPayload, interactable, &value), -1);
  EXPECT_EQ(CALL(tacx_Interactable_SetPayload, interactable, 5), 0);
  EXPECT_EQ(CALL(tacx_Interactable_GetPayload, interactable, &value), 0);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(CALL(tacx_Interactable_Destroy, interactable), 0);
  EXPECT_EQ(CALL(tacx_Interactor_Destroy, interactor), 0);
}

TEST_F(TacxAbi, PokeConfigRecordDefaultsAndFlags) {
  tacx_PokeInteractable_Config config;
  ASSERT_EQ(CALL(tacx_PokeInteractable_GetDefaultConfig, &config), 0);
  EXPECT_FLOAT_EQ(config.enterHoverNormal, 0.03f);
  EXPECT_FLOAT_EQ(config.exitHoverNormal, 0.05f);
  EXPECT_FLOAT_EQ(config.cancelSelectTangent, 0.03f);
  EXPECT_EQ(config.dragThresholdsEnabled, 1);
  EXPECT_FLOAT_EQ(config.dragEaseDuration, 0.05f);
  EXPECT_EQ(CALL(tacx_PokeInteractable_GetDefaultConfig, nullptr), -1);
  // These sizes are part of the binary interface, so a changed record layout stops the build here
  // instead of corrupting a host's memory. For example, 24 joint poses of 28 bytes, a root pose of
  // 28 and a 4-byte handedness make 704.
  static_assert(sizeof(tacx_PokeInteractable_Config) == 56);
  static_assert(sizeof(tacx_HandData) == 412);
  static_assert(sizeof(tacx_HandJointPoses) == 704);
  static_assert(sizeof(tacx_DirectionRequirements) == 16);

  tacx_Pose plane{0, 0, 0, 1, 0, 0, 0};
  int32_t patch = CALL(tacx_ClippedPlaneSurface_Create, &plane, nullptr, 0);
  config.dragEaseDuration = 0;  // a zero ease reads as finished, never as 0/0
  // The flag is an integer, so a value other than 0 and 1 must be accepted as well.
  config.dragThresholdsEnabled = 2;
  const int32_t interactable = CALL(tacx_PokeInteractable_CreateWithConfig, patch, &config);
  EXPECT_GE(interactable, 0);
  EXPECT_EQ(CALL(tacx_PokeInteractable_CreateWithConfig, patch + 1, &config), -1);
  EXPECT_EQ(CALL(tacx_Interactable_Destroy, interactable), 0);
}

// Walks a fingertip onto a button made through the exports (host z: the plane at
// 0 faces the host's -z).
TEST_F(TacxAbi, PokeEndToEndWithButtonVisual) {
  tacx_Pose plane{0, 0, 0, 1, 0, 0, 0};
  tacx_ClipBox box{0, 0, 0, 0.1f, 0.1f, 0.02f};
  int32_t patch = CALL(tacx_ClippedPlaneSurface_Create, &plane, &box, 1);
  int32_t button = CALL(tacx_PokeInteractable_Create, patch);
  int32_t finger = CALL(tacx_PokeInteractor_Create);
  // A negative maximum extent is refused, so the visual made next is the first one.
  EXPECT_EQ(CALL(tacx_PokeButtonVisual_Create, button, &plane, -0.001f), -1);
  int32_t visual = CALL(tacx_PokeButtonVisual_Create, button, &plane, 0.02f);
  ASSERT_GE(visual, 0);
  tacx_Pose face{};
  ASSERT_EQ(CALL(tacx_PokeButtonVisual_GetCurrentPose, visual, &face), 0);
  EXPECT_FLOAT_EQ(face.pz, -0.02f);  // rest: max extent in front, mirrored
  // One step of the walk: the fingertip's host z, then the states and the button extent expected
  // after the update.
  struct Frame {
    float z;
    int32_t interactor, interactable;
    float extent;
  };
  // Negative z is in front of the button. The extent is the distance in front less 0.005, held
  // between 0 and 0.02: at -0.008 it is 0.003, at -0.1 it stays at 0.02, and past the plane at
  // 0.002 it is 0. The states go from 0 through 1 to 2 at the plane, then back to 1 and 0 as the
  // finger withdraws. Each step builds on the state left by the one before, so the order must be
  // kept.
  const Frame path[] = {{-0.1f, 0, 0, 0.02f},   {-0.02f, 1, 1, 0.015f}, {-0.008f, 1, 1, 0.003f},
                        {0.002f, 2, 2, 0.0f},   {-0.0071f, 1, 1, 0.0021f}, {-0.1f, 0, 0, 0.02f}};
  for (const Frame& f : path) {
    tacx_Pose tip{0, 0, 0, 1, 0.01f, 0, f.z};
    ASSERT_EQ(CALL(tacx_PokeInteractor_SetPointTransform, finger, tip), 0);
    ASSERT_EQ(CALL(tacx_Interactor_Update, finger), 0);
    // The starting values of -1 match no expected result, so a getter that writes nothing fails
    // the comparisons below.
    int32_t a = -1, b = -1;
    float extent = -1;
    CALL(tacx_Interactor_GetState, finger, &a);
    CALL(tacx_Interactable_GetState, button, &b);
    CALL(tacx_PokeButtonVisual_GetCurrentExtent, visual, &extent);
    EXPECT_EQ(a, f.interactor) << f.z;
    EXPECT_EQ(b, f.interactable) << f.z;
    EXPECT_NEAR(extent, f.extent, 1e-5) << f.z;
    // In state 0 the finger has no interactable and the answer is -1, which cannot be mistaken for
    // a handle because handles start at 0.
    EXPECT_EQ(CALL(tacx_Interactor_GetInteractable, finger), f.interactor ? button : -1) << f.z;
  }
  EXPECT_EQ(CALL(tacx_Interactable_Destroy, button), 0);
  EXPECT_EQ(CALL(tacx_Interactable_Destroy, button), -1);
  float extent = 0;
  // The visual still answers after its button's handle is gone.
  EXPECT_EQ(CALL(tacx_PokeButtonVisual_GetCurrentExtent, visual, &extent), 0);
}

TEST_F(TacxAbi, RayHoversAndSelectsThroughASelector) {
  tacx_Pose facing{0, 0, 0, 1, 0, 0, 0.5f};  // host z 0.5 is library -0.5, in front of the ray
  tacx_PlaneSize size{1, 1};
  int32_t surface = CALL(tacx_PointablePlane_Create, &facing, &size);
  int32_t target = CALL(tacx_RayInteractable_Create, surface);
  int32_t ray = CALL(tacx_RayInteractor_Create);
  int32_t selector = CALL(tacx_Selector_Create);
  // The selector has to be attached before it signals, or the interactor would not hear the select
  // below.
  ASSERT_EQ(CALL(tacx_Interactor_SetSelector, ray, selector), 0);
  CALL(tacx_Interactor_Update, ray);
  EXPECT_EQ(CALL(tacx_Interactor_GetInteractable, ray), target);
  ASSERT_EQ(CALL(tacx_Selector_Select, selector), 0);
  // The selection is checked after another update, because the interactor's state is worked out
  // there.
  CALL(tacx_Interactor_Update, ray);
  int32_t state = -1;
  CALL(tacx_Interactable_GetState, target, &state);
  EXPECT_EQ(state, 2);
  tacx_Vector3 end{};
  CALL(tacx_RayInteractor_GetEnd, ray, &end);
  // The ray now ends on the surface at 0.5; a fresh ray that meets nothing ends at 1.
  EXPECT_NEAR(end.z, 0.5f, 1e-6);
  // A destroyed selector handle stays with the interactor but cannot be reached.
  EXPECT_EQ(CALL(tacx_Selector_Destroy, selector), 0);
  EXPECT_EQ(CALL(tacx_Selector_Unselect, selector), -1);
  EXPECT_EQ(CALL(tacx_Interactor_SetSelector, ray, selector), 0);  // detaches
  EXPECT_EQ(CALL(tacx_RayInteractable_SetSurface, target, 99), -1);
  // The target is a ray interactable, so the poke setter refuses its handle.
  EXPECT_EQ(CALL(tacx_PokeInteractable_SetSurface, target, 0), -1);
}

TEST_F(TacxAbi, SurfaceSizesAreNotMirrored) {
  // The center is a position and changes sign along z, but the size must stay 2; a mirrored size
  // of -2 would swap the box's faces.
  tacx_Vector3 center{0, 0, 1}, size{2, 2, 2};
  int32_t box = CALL(tacx_PointableAxisAlignedBox_Create, &center, &size);
  // The x and z of min exceed those of max, and the call still answers 0: corners are not required
  // to be in order.
  tacx_Vector3 min{1, 1, 1}, max{0, 2, 0};
  EXPECT_EQ(CALL(tacx_PointableAxisAlignedBox_SetBounds, box, &min, &max), 0);
  // Puts the regular box back before the ray is cast. It spans host z from 0 to 2, so the ray's
  // origin lies on its near face.
  EXPECT_EQ(CALL(tacx_PointableAxisAlignedBox_SetCentroidAndSize, box, &center, &size), 0);
  // A ray from the host origin along host +z (library -z) meets the box's near face.
  int32_t target = CALL(tacx_RayInteractable_Create, box);
  int32_t ray = CALL(tacx_RayInteractor_Create);
  CALL(tacx_Interactor_Update, ray);
  EXPECT_EQ(CALL(tacx_Interactor_GetInteractable, ray), target);
  tacx_Pose pose{0, 0, 0, 1, 0, 0, 0};
  tacx_Vector3 field{0.1f, 0.2f, 0.3f};
  int32_t handle = CALL(tacx_BoxProximityField_Create, &pose, &field);
  EXPECT_EQ(CALL(tacx_BoxProximityField_SetSize, handle, &field), 0);
  EXPECT_EQ(CALL(tacx_BoxProximityField_Create, &pose, nullptr), -1);
  EXPECT_EQ(CALL(tacx_ProximityField_Destroy, handle), 0);
  // A null box array with a count of 2 is refused, and so is a negative count.
  EXPECT_EQ(CALL(tacx_ClippedPlaneSurface_Create, &pose, nullptr, 2), -1);
  EXPECT_EQ(CALL(tacx_ClippedPlaneSurface_Create, &pose, nullptr, -1), -1);
}

TEST_F(TacxAbi, GrabAPIsCheckHandlesFingersAndIds) {
  int32_t pinch = CALL(tacx_FingerPinchGrabAPI_Create);
  tacx_Vector3 joints[24] = {};
  EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_UpdateHandData, pinch, joints), 0);
  EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_UpdateHandData, pinch, nullptr), -1);
  // Starts as true so that the false below proves the call wrote it.
  bool flag = true;
  EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_IsPinchVisibilityGood, pinch, &flag), 0);
  EXPECT_FALSE(flag);
  for (int32_t finger : {5, -2, 100}) {
    EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_GetFingerIsGrabbing, pinch, finger, &flag), -1) << finger;
  }
  // Of the negative finger numbers tried here, -1 is accepted and -2 is refused.
  EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_GetFingerIsGrabbing, pinch, -1, &flag), 0);
  float value = 0;
  EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_GetPinchGrabParam, pinch, 11, &value), -1);
  // The output is written even though the call answers -1.
  EXPECT_EQ(value, -1);
  EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_SetPinchGrabParam, pinch, 11, 1.0f), 0);
  EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_SetPinchGrabParam, pinch, 0, -2.0f), 0);
  // The stored -2 arrives in the output while the call answers -1, so the return code alone does
  // not tell whether a negative parameter was read.
  EXPECT_EQ(CALL(tacx_FingerPinchGrabAPI_GetPinchGrabParam, pinch, 0, &value), -1);
  EXPECT_EQ(value, -2);

  int32_t palm = CALL(tacx_FingerPalmGrabAPI_Create);
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_SetConfigParamVec3, palm, 0, tacx_Vector3{1, 2, 3}), 0);
  tacx_HandJointPoses hand{};
  // An all-zero quaternion is not a rotation, so w is set to 1 to make each joint an identity
  // rotation.
  for (auto& p : hand.jointPoses) p.qw = 1;
  hand.rootPose.qw = 1;
  hand.handedness = 1;
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_UpdateHandData, palm, &hand), 0);
  tacx_Vector3 offset{};
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_GetCenterOffset, palm, &offset), 0);
  // With identity poses the offset set above comes back with z mirrored, from 3 to -3, while the
  // configuration value read next keeps its 3.
  EXPECT_EQ(offset.z, -3);
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_GetConfigParamVec3, palm, 0, &offset), 0);
  EXPECT_EQ(offset.z, 3);
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_GetConfigParamVec3, palm, 2, &offset), -1);
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_SetConfigParamFloat, palm, 0, 1.0f), -1);
  flag = true;
  // Finger 5 is answered here with 0 and false, whereas the pinch calls refuse it with -1.
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_GetFingerIsGrabbing, palm, 5, &flag), 0);
  EXPECT_FALSE(flag);
  // A null hand is accepted for a live handle; after the destroy the same call fails because of
  // the handle.
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_UpdateHandData, palm, nullptr), 0);
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_Destroy, palm), 0);
  EXPECT_EQ(CALL(tacx_FingerPalmGrabAPI_UpdateHandData, palm, nullptr), -1);
}

TEST_F(TacxAbi, DirectionDetection) {
  tacx_Vector3 reference{0, 0, 1};
  int32_t quantizer = CALL(tacx_DirectionQuantizer_Create, &reference, 30.0f, 90.0f);
  int32_t alignment = -1;
  // There is no value to read before the first update.
  EXPECT_EQ(CALL(tacx_DirectionQuantizer_GetValue, quantizer, 0, &alignment), -1);
  struct Case {
    tacx_Vector3 direction;
    int32_t alignment;
  };
  // The angles to the reference are 0, 90 and 45 degrees, and against the limits 30 and 90 they
  // give 1, 3 and 2. A zero direction has no angle and is expected to give 3. That case must stay
  // last, because the recognizer below relies on the quantizer being left at 3.
  for (Case c : {Case{{0, 0, 1}, 1}, {{1, 0, 0}, 3}, {{1, 0, 1}, 2}, {{0, 0, 0}, 3}}) {
    ASSERT_EQ(CALL(tacx_DirectionQuantizer_Update, quantizer, &c.direction), 0);
    ASSERT_EQ(CALL(tacx_DirectionQuantizer_GetValue, quantizer, 0, &alignment), 0);
    EXPECT_EQ(alignment, c.alignment) << c.direction.x << " " << c.direction.z;
  }
  // The quantizer was made with one reference, so index 1 does not exist.
  EXPECT_EQ(CALL(tacx_DirectionQuantizer_GetValue, quantizer, 1, &alignment), -1);
  int32_t recognizer = CALL(tacx_DirectionRecognizer_Create);
  // Asks for axis 0 to have the value 3, which is what the last case left behind.
  tacx_DirectionRequirement wanted[] = {{0, 3}};
  tacx_DirectionRequirements requirements{1, wanted};
  bool active = false;
  ASSERT_EQ(CALL(tacx_DirectionRecognizer_Update, recognizer, quantizer, &requirements), 0);
  CALL(tacx_DirectionRecognizer_IsActive, recognizer, &active);
  EXPECT_TRUE(active);
  EXPECT_EQ(CALL(tacx_DirectionRecognizer_Update, recognizer, 9, &requirements), -1);
  CALL(tacx_DirectionRecognizer_IsActive, recognizer, &active);
  EXPECT_TRUE(active);  // an unknown quantizer leaves it as it was
  // The quantizer is known this time but the axis is not. The update fails as before, yet it also
  // clears the active flag.
  tacx_DirectionRequirement otherAxis[] = {{1, 1}};
  requirements = {1, otherAxis};
  EXPECT_EQ(CALL(tacx_DirectionRecognizer_Update, recognizer, quantizer, &requirements), -1);
  CALL(tacx_DirectionRecognizer_IsActive, recognizer, &active);
  EXPECT_FALSE(active);
  EXPECT_EQ(CALL(tacx_DirectionRecognizer_Update, recognizer, quantizer, nullptr), -1);
}

TEST_F(TacxAbi, TelemetryAndLimiterVisual) {
  EXPECT_EQ(CALL(tacx_NativeComponent_Activate, 0), -1);
  EXPECT_EQ(CALL(tacx_NativeComponent_Activate, 0x506F6B6549746F72ull), 0);  // "PokeItor"
  EXPECT_EQ(CALL(tacx_Telemetry_SendTestData), 0);
  // Builds a chain in which each modifier reads the one before it: source, filter, synthetic.
  int32_t source = CALL(tacx_DataSource_Create, 2);
  int32_t filter = CALL(tacx_DataModifier_Create, 1, source);
  int32_t synthetic = CALL(tacx_DataModifier_Create, 2, filter);
  int32_t finger = CALL(tacx_PokeInteractor_Create);
  // The last argument must be a modifier of kind 2, so the filter is refused.
  EXPECT_EQ(CALL(tacx_HandPokeLimiterVisual_Create, source, finger, filter), -1);
  // An unknown source handle, 99, does not prevent creation.
  int32_t visual = CALL(tacx_HandPokeLimiterVisual_Create, 99, finger, synthetic);
  ASSERT_GE(visual, 0);
  EXPECT_EQ(CALL(tacx_HandPokeLimiterVisual_Update, visual), 0);
  EXPECT_EQ(CALL(tacx_Interactor_Destroy, finger), 0);  // the visual keeps it
  EXPECT_EQ(CALL(tacx_DataSource_Destroy, synthetic), 0);
  // The update still succeeds after the handles of the finger and the synthetic modifier are
  // destroyed.
  EXPECT_EQ(CALL(tacx_HandPokeLimiterVisual_Update, visual), 0);
  EXPECT_EQ(CALL(tacx_HandPokeLimiterVisual_Destroy, visual), 0);
  EXPECT_EQ(CALL(tacx_DataSource_Update, filter), 0);
  EXPECT_EQ(CALL(tacx_DataSource_SetAttributeFloat, filter, 7, 60.0f), 0);
  // The filter takes attribute 7 but refuses 11 with the same value, so the attribute number is
  // what is checked.
  EXPECT_EQ(CALL(tacx_DataSource_SetAttributeFloat, filter, 11, 60.0f), -1);
}

}  // namespace
