/*
 * Runs the exported body-tracking functions against a scripted fake of the body library and a host
 * made of plain fields. make() creates a provider, connects the host's callbacks to it and fills
 * the data context in record. trackingFrame() then pulls one frame through that record, and tests
 * compare the state that comes back with the calls and inputs the fake has counted. Handles kept
 * in made are destroyed in TearDown, so a test that destroys one itself has to take it out first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "tracking_abi.h"
#include "body_fake.h"
#include "body_host.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace {

// One record serves the whole fixture, so a second make() in a test would point it at the newer
// provider. The contexts given to a provider hold the address of host, which outlives them because
// TearDown destroys the providers before the members go.
class BodyExportsTest : public TrackingAbi {
 protected:
  void SetUp() override {
    // The fake has to be loaded and reset before the runtime starts, so that the runtime's lookup
    // by name finds it and no script from an earlier test is left.
    fake = &loadFakeBody();
    Avatar2Abi::SetUp();
    start();
    create = AVATAR2_EXPORT(kyxAvatar2Body_CreateProvider);
    destroy = AVATAR2_EXPORT(kyxAvatar2Body_DestroyProvider);
  }
  void TearDown() override {
    // Providers go while the runtime is still up, before the base class takes it down.
    for (auto handle : made) destroy(handle);
    Avatar2Abi::TearDown();
  }
  // A provider fed by host, with its data context in record.
  kyxAvatar2BodyProviderHandle make(int32_t flags = 0) {
    kyxAvatar2BodyProviderHandle handle = nullptr;
    EXPECT_EQ(create(flags, &handle), kyxAvatar2Result_Success);
    const auto tracking = host.trackingContext();
    const auto control = host.controlContext();
    const auto hands = host.handContext();
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_SetInputTrackingContext)(handle, &tracking), kyxAvatar2Result_Success);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_SetInputControlContext)(handle, &control), kyxAvatar2Result_Success);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_SetHandTrackingContext)(handle, &hands), kyxAvatar2Result_Success);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_InitializeDataContext)(handle, &record), kyxAvatar2Result_Success);
    made.push_back(handle);
    return handle;
  }
  // Calls the provider through the callback in the record, as a consumer of the data context
  // would; false means that the frame gave no state.
  bool trackingFrame() { return record.trackingStateCallback(&state, record.context); }

  FakeBodyControl* fake = nullptr;
  decltype(&kyxAvatar2Body_CreateProvider) create = nullptr;
  decltype(&kyxAvatar2Body_DestroyProvider) destroy = nullptr;
  std::vector<kyxAvatar2BodyProviderHandle> made;
  BodyHost host;
  kyxAvatar2TrackingDataContext record{};
  kyxAvatar2TrackingState state{};
};

TEST_F(BodyExportsTest, CreationSetsUpABodyTrackingContext) {
  make(kyxAvatar2BodyProviderCreateFlag_EnableHipLock);
  EXPECT_EQ(fake->lastOptions.bodyTrackingType, 1);
  EXPECT_EQ(fake->lastOptions.lipSyncType, 0);
  EXPECT_EQ(fake->lastOptions.coordinateSystem, 3);
  EXPECT_TRUE(fake->lastOptions.autoCalibration);
  EXPECT_EQ(fake->hipLockCalls, 1);
  // Without a place to put the handle, creation is refused.
  EXPECT_EQ(create(0, nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(BodyExportsTest, TrackingRestartsOnTheThirtyFirstFailedQueryInARow) {
  make();
  // Exactly 31 failures are scripted: 30 frames leave the restart count at 0, the 31st raises it
  // to 1, and the next frame succeeds because the script has run out.
  fake->failPoseQueries = 31;
  for (int frame = 0; frame < 30; ++frame) EXPECT_FALSE(trackingFrame());
  EXPECT_EQ(fake->restartCalls, 0);
  EXPECT_FALSE(trackingFrame());
  EXPECT_EQ(fake->restartCalls, 1);
  EXPECT_TRUE(trackingFrame());
  int restartLines = 0, failureLines = 0;
  for (const auto& line : logLines()) {
    // The comparison yields 0 or 1, so each sum counts the matching lines.
    restartLines += line.text.find("restarting tracking due to getPose error") != std::string::npos;
    failureLines += line.text.find("Tracking failed 'kyxBody_GetPoseV3'") != std::string::npos;
  }
  EXPECT_EQ(restartLines, 1);
  EXPECT_EQ(failureLines, 1) << "one message per run of failures";
}

TEST_F(BodyExportsTest, AnInvalidPoseCountsOnlyWhileSomethingIsTracked) {
  make();
  // Only the headset stays active, and it does not count as tracked here: 35 invalid poses pass
  // the limit of 31 without a restart.
  host.tracking.controllerActive[0] = host.tracking.controllerActive[1] = 0;
  fake->invalidPoses = 40;
  for (int frame = 0; frame < 35; ++frame) EXPECT_FALSE(trackingFrame());
  EXPECT_EQ(fake->restartCalls, 0);
}

TEST_F(BodyExportsTest, TheFirstThreeHandReportsOfARunAreDiscarded) {
  make();
  host.handAnswer = true;
  host.hands.isTracked[0] = 1;
  // Three good reports leave the hand feed count at 0 and the fourth raises it to 1.
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(trackingFrame());
  EXPECT_EQ(fake->feedCalls[1], 0);
  ASSERT_TRUE(trackingFrame());
  EXPECT_EQ(fake->feedCalls[1], 1);
  EXPECT_EQ(fake->lastHandInput.leftHandPresent, 1);
  EXPECT_EQ(state.controllerActive[0], 0) << "hands replace the controllers";
  EXPECT_EQ(state.input.controllerInactive[0], 1);
  host.handAnswer = false;
  ASSERT_TRUE(trackingFrame());
  EXPECT_EQ(fake->lastHandInput.leftHandPresent, 0) << "the discarded state is fed once more, untracked";
  host.handAnswer = true;
  // Read after the lost frame, so that the untracked feed is already included. The interruption
  // started a new run, whose first three reports are dropped again.
  const int fedBefore = fake->feedCalls[1];
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(trackingFrame());
  EXPECT_EQ(fake->feedCalls[1], fedBefore);
}

TEST_F(BodyExportsTest, ControllersAreClampedToTheHeadAndUntrackedFarAway) {
  const kyxAvatar2BodyProviderHandle handle = make();
  // The headset is at the same height with z at 0, so the controller is exactly 3.0 away from it.
  // The clamp distance of 1.2 keeps the direction and brings z from -3.0 to -1.2.
  host.tracking.controllerTransforms[0].position = {0, 1.6f, -3.0f};
  const kyxAvatar2InputTrackingClampSettings clampOnly{1, {}, 1.2f, 0, {}, 1.75f};
  auto setClamp = AVATAR2_EXPORT(kyxAvatar2Body_SetInputTrackingClampSettings);
  ASSERT_EQ(setClamp(handle, &clampOnly), kyxAvatar2Result_Success);
  ASSERT_TRUE(trackingFrame());
  EXPECT_NEAR(fake->lastThreePoint.leftController.position[2], -1.2f, 1e-5f);
  EXPECT_EQ(fake->lastThreePoint.leftState.active, 1);
  // The host sets button bit 6 and a first input value of 0.25 on the left, and these are what
  // reach the library as flag0 and analog0.
  EXPECT_EQ(fake->lastThreePoint.leftState.flag0, 1);
  EXPECT_FLOAT_EQ(fake->lastThreePoint.leftState.analog0, 0.25f);
  // The second switch drops controllers beyond 1.75. It has to judge the reported distance of 3.0,
  // since the clamped 1.2 would pass.
  const kyxAvatar2InputTrackingClampSettings both{1, {}, 1.2f, 1, {}, 1.75f};
  ASSERT_EQ(setClamp(handle, &both), kyxAvatar2Result_Success);
  ASSERT_TRUE(trackingFrame());
  EXPECT_EQ(fake->lastThreePoint.leftState.active, 0);
  EXPECT_EQ(setClamp(handle, nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(BodyExportsTest, HandScalesOutsideHalfToDoubleBecomeOne) {
  make();
  host.handAnswer = true;
  host.hands.isTracked[1] = 1;
  // Both limits belong to the range: 0.5 and 2.0 are kept, while 2.5 and NaN become 1. NaN needs
  // its own case because every ordered comparison with it is false.
  const std::pair<float, float> cases[] = {{2.5f, 1.0f}, {NAN, 1.0f}, {0.5f, 0.5f}, {2.0f, 2.0f}};
  for (const auto& [given, expected] : cases) {
    host.hands.handScales[1] = given;
    // Four frames, because the first three hand reports of a run are discarded and would not show
    // the scale.
    for (int frame = 0; frame < 4; ++frame) ASSERT_TRUE(trackingFrame());
    EXPECT_FLOAT_EQ(state.handScales[1], expected) << given;
  }
}

TEST_F(BodyExportsTest, HostSkeletonsOfAnotherSizeAndOversizedLibrarySkeletonsAreRefused) {
  make();
  ASSERT_TRUE(trackingFrame());
  std::vector<kyxAvatar2TrackingJoint> joints(70);
  std::vector<kyxAvatar2Transform> transforms(70);
  // The skeleton claims 69 joints while its rest pose has room for 70. The state of 2 is a marker
  // that would change if the refused call wrote to the pose.
  kyxAvatar2TrackingSkeleton skeleton{69, {}, joints.data(), {70, 2, transforms.data(), {1, 1}}};
  EXPECT_FALSE(record.skeletonCallback(&skeleton, record.context));
  EXPECT_EQ(skeleton.restPose.state, 2) << "nothing written";
  skeleton.jointCount = 70;
  ASSERT_TRUE(record.skeletonCallback(&skeleton, record.context));
  // The stand-in lists joint 1 before its parent 2; each parent comes first now.
  for (std::uint32_t i = 0; i < 70; ++i) EXPECT_LT(skeleton.joints[i].parentIndex, static_cast<int>(i));
  ASSERT_TRUE(record.poseCallback(&skeleton.restPose, record.context));
  EXPECT_EQ(skeleton.restPose.state, 1);

  // Now the library is at fault: 71 joints are more than the 70 the host has room for. After that
  // the count is right again, but a parent index of 400 lies outside the 70 joints.
  fake->skeletonJointCount = 71;
  EXPECT_FALSE(record.skeletonCallback(&skeleton, record.context));
  fake->skeletonJointCount = 70;
  fake->skeletonParentOverride = 400;
  EXPECT_FALSE(record.skeletonCallback(&skeleton, record.context));
  EXPECT_TRUE(logged("Body skeleton refused"));
}

TEST_F(BodyExportsTest, EntitiesBoundToTheDataContextGetTheBodyPose) {
  make();
  const kyxAvatar2EntityId entity = animatedEntity();
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetBodyTrackingContext)(entity, &record), kyxAvatar2Result_Success);
  // The test pulls no frame itself; the update reads the record that the entity is bound to.
  ASSERT_EQ(update(0.016f), kyxAvatar2Result_Success);
  bool valid = false;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_GetPoseValid)(entity, &valid), kyxAvatar2Result_Success);
  EXPECT_TRUE(valid);
  kyxAvatar2TrackingPoseView view{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_GetPose)(entity, &view), kyxAvatar2Result_Success);
  EXPECT_EQ(view.jointCount, 70u);
  char name[32];
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_GetNameAtIndex)(entity, 23, name, sizeof name), kyxAvatar2Result_Success);
  EXPECT_STREQ(name, "RightHandWrist");
}

TEST_F(BodyExportsTest, AsyncQueriesLagOneQueryAndNeverOverlapTheLibrary) {
  // The gate is off during creation because the priming query runs then, and nobody could open the
  // gate for it yet.
  fake->gatePoseQueries = false;
  make(kyxAvatar2BodyProviderCreateFlag_RunAsync);
  EXPECT_EQ(fake->poseCalls, 1) << "primed at creation";
  fake->gatePoseQueries = true;
  ASSERT_TRUE(trackingFrame());  // starts the first task
  // Returns once the task is inside the library's query, so the counts read next cannot depend on
  // thread timing.
  waitAtFakeGate();
  const int skeletons = fake->skeletonCalls;
  ASSERT_TRUE(trackingFrame());  // the task still runs: the same pose, no new task
  EXPECT_EQ(fake->poseCalls, 2);
  EXPECT_EQ(fake->skeletonCalls, skeletons);
  // The restart must wait for the running query, which is held at the gate. Another thread has to
  // open it, or this one would wait forever.
  std::thread opener([&] { openFakeGate(); });
  const kyxAvatar2BodyProviderHandle handle = made.back();
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_RestartTracking)(handle), kyxAvatar2Result_Success);
  opener.join();
  EXPECT_EQ(fake->restartCalls, 1);
  // Counts library calls made while a pose query was running; zero shows that the restart waited.
  EXPECT_EQ(fake->callsDuringPose, 0);
  fake->gatePoseQueries = false;
  ASSERT_TRUE(trackingFrame());
  fake->gatePoseQueries = true;
  ASSERT_TRUE(trackingFrame());
  waitAtFakeGate();
  // Destruction has to wait for a running query in the same way, so it too needs the gate opened
  // from another thread.
  std::thread lateOpener([&] { openFakeGate(); });
  ASSERT_EQ(destroy(handle), kyxAvatar2Result_Success);
  // Already destroyed, so TearDown must not see the handle again.
  made.pop_back();
  lateOpener.join();
  EXPECT_EQ(fake->callsDuringPose, 0);
  EXPECT_EQ(fake->destroyCalls, 1);
}

TEST_F(BodyExportsTest, EntryPointsCheckHandlesAndRecords) {
  const kyxAvatar2BodyProviderHandle handle = make();
  auto getRest = AVATAR2_EXPORT(kyxAvatar2Body_GetRestBehaviorSettings);
  auto setRest = AVATAR2_EXPORT(kyxAvatar2Body_SetRestBehaviorSettings);
  kyxAvatar2RestBehaviorSettings settings;
  // The fill value shows which bytes a call writes. With a size of 687, one less than the record's
  // 688, the call fails but still clears the 687 bytes it was given: byte 686 becomes 0 and byte
  // 687 keeps 0x7F.
  std::memset(&settings, 0x7F, sizeof settings);
  EXPECT_EQ(getRest(handle, &settings, 687), kyxAvatar2Result_BadParameter);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&settings);
  EXPECT_EQ(bytes[686], 0);
  EXPECT_EQ(bytes[687], 0x7F);
  EXPECT_EQ(getRest(nullptr, nullptr, 688), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(getRest(handle, &settings, sizeof settings), kyxAvatar2Result_Success);
  EXPECT_FLOAT_EQ(settings.defaultHeadPosition.y, 1.25f);
  EXPECT_NEAR(settings.restRotController[0].w, 0.788599f, 1e-5f);
  EXPECT_NEAR(settings.restRotHandTracking[1].x, -0.650949f, 1e-5f);
  EXPECT_NEAR(settings.headRelRestPosHandTracking[0].y, -0.7985f, 1e-6f);
  // Rotations must be close to unit length: 0.99 is off by 0.01 and refused, while 0.999 is off by
  // 0.001 and accepted.
  settings.restRotController[1] = {0, 0, 0, 0.99f};
  EXPECT_EQ(setRest(handle, &settings), kyxAvatar2Result_BadParameter);
  settings.restRotController[1] = {0, 0, 0, 0.999f};
  EXPECT_EQ(setRest(handle, &settings), kyxAvatar2Result_Success);

  const kyxAvatar2Transform offset{{0, 0, 0.1f}, {0, 0, 0, 1}, {1, 1, 1}};
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_SetOffset)(handle, 1, &offset), kyxAvatar2Result_Success);
  EXPECT_EQ(fake->offsetCalls, 1);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_SetOffset)(handle, 1, nullptr), kyxAvatar2Result_BadParameter);
  auto start = AVATAR2_EXPORT(kyxAvatar2Tracking_StartRecording);
  EXPECT_EQ(start(handle, "take.rec"), kyxAvatar2Result_Unsupported);
  // The missing path is reported as a bad parameter, so arguments are checked before recording is
  // turned down as unsupported.
  EXPECT_EQ(start(handle, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_StopRecording)(handle), kyxAvatar2Result_Unsupported);

  // A disabled rest behaviour leaves an untracked headset untouched.
  host.tracking.headsetActive = 0;
  auto setEnabled = AVATAR2_EXPORT(kyxAvatar2Body_SetRestBehaviorEnabled);
  // 256 has a low byte of zero and counts as off, so only that byte of the argument decides.
  ASSERT_EQ(setEnabled(handle, 256), kyxAvatar2Result_Success);
  trackingFrame();
  EXPECT_EQ(fake->lastThreePoint.headValid, 0);
  ASSERT_EQ(setEnabled(handle, 1), kyxAvatar2Result_Success);
  trackingFrame();
  EXPECT_EQ(fake->lastThreePoint.headValid, 1);
  // With rest behaviour on, the untracked head is placed at the default head height of 1.25 read
  // from the settings above.
  EXPECT_FLOAT_EQ(fake->lastThreePoint.head.position[1], 1.25f);

  // Emptied first so that TearDown does not destroy the handle again. The record outlives its
  // provider, and its callback must then answer false.
  made.clear();
  EXPECT_EQ(destroy(handle), kyxAvatar2Result_Success);
  EXPECT_EQ(destroy(handle), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Body_RestartTracking)(handle), kyxAvatar2Result_BadParameter);
  EXPECT_FALSE(record.trackingStateCallback(&state, record.context));
}

}  // namespace
