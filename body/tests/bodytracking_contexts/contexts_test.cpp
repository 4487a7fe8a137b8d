/*
 * Runs the IK, modality and static baseline contexts through their public operations and checks
 * the result codes and the records they fill. toRecord turns the synthetic user's marker inputs
 * into the three-pose record that update takes; the fixture holds a standing record, an output and
 * a debug record. The IK tests move from a context without a tracker, through configured ones, to
 * a frame that fails. An IK context needs a successful configure before its operations do anything
 * but refuse, while the two small contexts answer right after initialize.
 */
#include "bodytracking/tracking_context_ik.h"
#include "bodytracking/tracking_context_modality.h"

#include "synthetic_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "xrlog/log.h"

namespace KYXBodyTracking {
namespace {

// Copies raw floats, so each quaternion keeps Eigen's coefficient order x, y, z, w and w lands in
// orientation[3]. leftStatus is applied after the loop, which sets status 2 on all three poses and
// would otherwise overwrite it.
ThreePointInput toRecord(const TrackingInputs& inputs, int32_t leftStatus = 2) {
  ThreePointInput record{};
  TrackedPose* poses[] = {&record.head, &record.leftHand, &record.rightHand};
  const MarkerType types[] = {MarkerType::Head, MarkerType::LeftHand, MarkerType::RightHand};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(poses[i]->position, inputs.at(types[i]).position.data(), sizeof(float) * 3);
    std::memcpy(poses[i]->orientation, inputs.at(types[i]).orientation.coeffs().data(), sizeof(float) * 4);
    poses[i]->status = 2;
  }
  record.leftHand.status = leftStatus;
  return record;
}

// The channels are on the linked list before the test body runs; nothing here registers them.
// Names are built from pointer and length, so they need not end in a null character.
TEST(TrackerLogChannels, EveryChannelIsRegisteredAtStartUp) {
  std::set<std::string> names;
  for (const xrlog::LogChannel* channel = xrlog::registeredChannels(); channel != nullptr; channel = channel->link)
    names.emplace(channel->name, channel->nameLength);
  for (const char* name : {"BodyTrackingDLL", "KYXBodyTrackingContextModality", "KYXBodyTrackingContextIK",
                           "ModalityDetection", "BodyIK", "BodyIK_KinetraUtils", "BodyIKCalibration", "BodyIK_ArmScale"})
    EXPECT_EQ(names.count(name), 1u) << name;
}

// GoogleTest builds a new fixture for each test, so out and debug start zeroed. user must stay
// declared before standing, because members are initialised in declaration order and standing is
// computed from it.
class IkContextTest : public ::testing::Test {
 protected:
  bodytest::SyntheticUser user{BodyModelVersion::SUPERSIMPLE};
  ThreePointInput standing = toRecord(user.inputs(user.parameters(body_models::plausiblePose("stand"))));
  BodyPoseOutput out{};
  SolverDebugRecord debug{};
};

TEST_F(IkContextTest, WithoutATrackerEveryOperationRefuses) {
  KYXBodyTrackingContextIK context;
  out.callerWord = 5;
  // A recognisable value: a refused update must leave the caller's output as it was.
  out.confidence = 0.75f;
  EXPECT_EQ(context.update(out, debug, standing, true, kIdentityTransform), kResultNotInitialised);
  EXPECT_FLOAT_EQ(out.confidence, 0.75f);
  // initialize cannot stand in for configure: with no tracker present it refuses like the rest.
  EXPECT_EQ(context.initialize(), kResultNotInitialised);
  EXPECT_EQ(context.setOffset(1, kIdentityTransform), kResultNotInitialised);
  EXPECT_EQ(context.restartTracking(), kResultNotInitialised);
  EXPECT_EQ(context.enableHipLock(), kResultNotInitialised);
  EXPECT_EQ(context.enableHipLockWithInput(standing.head), kResultNotInitialised);
  EXPECT_EQ(context.disableHipLock(), kResultNotInitialised);
  EXPECT_EQ(context.setInferredHandConfidence(0.5f), kResultNotInitialised);
  EXPECT_FALSE(context.setCalibration(170.0f, 170.0f));
  EXPECT_FALSE(context.calibrateBodyScale(standing));
  // Starts with one element, so an empty vector afterwards proves that the getter cleared it and
  // did not just return early.
  std::vector<float> parameters{1.0f};
  context.getModelParameters(parameters);
  EXPECT_TRUE(parameters.empty());
  // These two return nothing; the test asks that they can be called without a tracker.
  context.setHandsMode(true);
  context.setArmPrecisionSolve(true);
}

TEST_F(IkContextTest, ConfigureFillsTheCalibrationAndTheDebugRecordOnRequest) {
  KYXBodyTrackingContextIK context;
  ASSERT_EQ(context.configure(BodyTrackingConfig()), kResultOk);
  BodyCalibInfo info{};
  context.getBodyCalibInfo(info);
  EXPECT_FLOAT_EQ(info.wingspan, 169.95f);
  EXPECT_EQ(info.restPose[7].status, 2);
  EXPECT_EQ(context.getCalibrationCount(), 0);

  ASSERT_EQ(context.update(out, debug, standing, true, kIdentityTransform), kResultOk);
  const SolverDebugRecord zero{};
  EXPECT_EQ(std::memcmp(&debug, &zero, sizeof debug), 0);  // not asked for, not written
  // The caller opts in through this byte. update reads it, fills the rest of the record and leaves
  // the byte at 1, so the request stays in force for the next frame.
  debug.requestByte = 1;
  ASSERT_EQ(context.update(out, debug, standing, true, kIdentityTransform), kResultOk);
  EXPECT_EQ(debug.requestByte, 1);
  EXPECT_NE(debug.markers[0][1], 0.0f);                   // the head marker
  EXPECT_LT(debug.diagnostics[8], 1.0f);                  // the head's distance from its input
  EXPECT_GT(debug.diagnostics[0], -150.0f);               // the log-probability
  EXPECT_EQ(debug.skeleton[3].status, 2);
  std::vector<float> model, joints;
  context.getModelParameters(model);
  context.getJointParameters(joints);
  EXPECT_FALSE(model.empty());
  // The joint parameters form one flat vector with seven values to a joint.
  EXPECT_EQ(joints.size() % 7, 0u);
}

TEST_F(IkContextTest, ModalityIsSampledFromTheFirstFrameAtTheConfiguredRate) {
  // Each rate gets its own context, so neither the sampling state nor the detected modality
  // carries over from the previous pass.
  for (uint64_t rate : {uint64_t{60}, uint64_t{0}}) {
    BodyTrackingConfig config;
    config.sampleRateModality = rate;
    KYXBodyTrackingContextIK context;
    ASSERT_EQ(context.configure(config), kResultOk);
    ThreePointInput sitting = standing;
    // Lowers just the head, to 100, which the detector reads as modality 0; the standing head of
    // the next frame reads as 1 if that frame is sampled.
    sitting.head.position[1] = 100.0f;
    context.update(out, debug, sitting, true, kIdentityTransform);
    EXPECT_EQ(context.modalityDetector()->modality(), 0);
    context.update(out, debug, standing, true, kIdentityTransform);
    // With the default rate the second frame is not sampled; a rate of 0 samples every frame.
    EXPECT_EQ(context.modalityDetector()->modality(), rate == 0 ? 1 : 0);
  }
}

TEST_F(IkContextTest, InferredInputsWeighTheConfiguredConfidence) {
  KYXBodyTrackingContextIK context;
  ASSERT_EQ(context.configure(BodyTrackingConfig()), kResultOk);
  EXPECT_EQ(context.setInferredHandConfidence(0.5f), kResultOk);
  EXPECT_FLOAT_EQ(context.config().threePntHandsInferredConfidence, 0.5f);
  // The left hand has status 1 here, the head and right hand 2. A pose with status 1 is good
  // enough both for a solve and for the hip lock below.
  const ThreePointInput inferred = toRecord(user.inputs(user.parameters(body_models::plausiblePose("stand"))), 1);
  EXPECT_EQ(context.update(out, debug, inferred, true, kIdentityTransform), kResultOk);
  EXPECT_EQ(context.enableHipLockWithInput(inferred.leftHand), kResultOk);
  EXPECT_EQ(context.enableHipLock(), kResultOk);
  EXPECT_EQ(context.disableHipLock(), kResultOk);
}

TEST_F(IkContextTest, AFailedFrameStillWritesTheRestPose) {
  KYXBodyTrackingContextIK context;
  ASSERT_EQ(context.configure(BodyTrackingConfig()), kResultOk);
  ThreePointInput broken = standing;
  // Sets w to 3, so the quaternion's length is at least 3 where a rotation needs 1, and the frame
  // is rejected.
  broken.head.orientation[3] = 3.0f;
  EXPECT_EQ(context.update(out, debug, broken, true, kIdentityTransform), kResultUpdateFailed);
  EXPECT_EQ(out.cause, 3);
  // Status 0 tells the caller that the joints are not tracked, although their transforms are
  // filled in.
  for (const OutputJoint& joint : out.joints) EXPECT_EQ(joint.status, 0);
  EXPECT_EQ(std::memcmp(&out.joints[0], &out.joints[1], sizeof(OutputJoint)), 0);
  // A joint above 100 shows that a real rest pose was written and not a zeroed record.
  EXPECT_GT(out.joints[7].position[1], 100.0f);
}

TEST(SmallContexts, AnswerEveryOperation) {
  KYXBodyTrackingContextModality modality;
  KYXBodyTrackingContextStaticBaseline baseline;
  for (kyxBodyTrackingContextBase* context : {static_cast<kyxBodyTrackingContextBase*>(&modality),
                                              static_cast<kyxBodyTrackingContextBase*>(&baseline)}) {
    ASSERT_EQ(context->initialize(), kResultOk);
    // A zeroed pose has status 0 and is refused as a hip lock input; raising the status to 1 is
    // enough to have it accepted.
    TrackedPose none{};
    EXPECT_EQ(context->enableHipLockWithInput(none), kResultInvalidArgument);
    none.status = 1;
    EXPECT_EQ(context->enableHipLockWithInput(none), kResultOk);
    EXPECT_EQ(context->sendSignal(1, 2, 3), kResultOk);
    EXPECT_EQ(context->restartTracking(), kResultOk);
    EXPECT_TRUE(context->setCalibration(1.0f, 2.0f));
    EXPECT_TRUE(context->calibrateBodyScale(ThreePointInput{}));
    EXPECT_EQ(context->getCalibrationCount(), 0);
    EXPECT_EQ(context->shutdown(), kResultOk);
  }
  BodyPoseOutput out{};
  SolverDebugRecord debug{};
  ThreePointInput tall{};
  tall.head.position[1] = 160.0f;
  // Before its first frame the modality is 2. The head at 160 then turns it into 1. Both contexts
  // still answer update after the shutdown in the loop.
  EXPECT_EQ(modality.modality(), 2);
  EXPECT_EQ(modality.update(out, debug, tall, true, kIdentityTransform), kResultOk);
  EXPECT_EQ(modality.modality(), 1);
  // A marker value: the baseline writes the joints but must leave cause alone.
  out.cause = 9;
  EXPECT_EQ(baseline.update(out, debug, tall, true, kIdentityTransform), kResultOk);
  EXPECT_EQ(out.cause, 9);
  EXPECT_EQ(out.joints[25].status, 2);
  EXPECT_EQ(std::memcmp(&out.joints[0], &out.joints[1], sizeof(OutputJoint)), 0);
}

}  // namespace
}  // namespace KYXBodyTracking
