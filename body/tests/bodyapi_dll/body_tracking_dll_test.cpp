#include "kyx_body.h"

#include "fake_runtime.h"
#include "synthetic_user.h"
#include "testkit/library_fixture.h"
#include "testkit/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include "built_paths.h"

namespace {

using KYXBodyTracking::MarkerType;

kyxBodyTrackingInput toRecord(const KYXBodyTracking::TrackingInputs& inputs) {
  kyxBodyTrackingInput record{};
  kyxBodyTrackedPose* poses[] = {&record.head, &record.leftHand, &record.rightHand};
  const MarkerType types[] = {MarkerType::Head, MarkerType::LeftHand, MarkerType::RightHand};
  for (int i = 0; i < 3; ++i) {
    const auto& input = inputs.at(types[i]);
    std::memcpy(poses[i]->position, input.position.data(), sizeof(float) * 3);
    std::memcpy(poses[i]->orientation, input.orientation.coeffs().data(), sizeof(float) * 4);
    poses[i]->status = 2;
  }
  return record;
}

// The calibration a context reports before any user has been measured.
void expectDefaultCalibration(const kyxBodyCalibInfo& info) {
  EXPECT_EQ(info.mode, 0);
  EXPECT_FLOAT_EQ(info.bodyHeight, 150.0f);
  EXPECT_FLOAT_EQ(info.wingspan, 169.95f);
  EXPECT_FLOAT_EQ(info.userHeight, 165.0f);
}

class BodyTrackingDll : public testkit::LibraryFixture {
 protected:
  BodyTrackingDll() : LibraryFixture(testkit::builtPath(KYXBODY_LIBRARY)) {}

  void SetUp() override {
    LibraryFixture::SetUp();
#define KYX_BIND(name) name = exported<decltype(&::kyxBodyTrackingDll_##name)>("kyxBodyTrackingDll_" #name)
    KYX_BIND(Initialize);
    KYX_BIND(Shutdown);
    KYX_BIND(GetVersion);
    KYX_BIND(CreateContext);
    KYX_BIND(DestroyContext);
    KYX_BIND(ResetContext);
    KYX_BIND(ResetContextProvider);
    KYX_BIND(SendSignal);
    KYX_BIND(Update);
    KYX_BIND(UpdateEx);
    KYX_BIND(CalibrateBodyScale);
    KYX_BIND(GetBodyCalibInfo);
    KYX_BIND(InitializeModalityDetector);
    KYX_BIND(UpdateModality);
    KYX_BIND(GetModality);
    KYX_BIND(SetOffset);
    KYX_BIND(SetCalibration);
#undef KYX_BIND
  }
  void TearDown() override {
    if (Shutdown) Shutdown();
    LibraryFixture::TearDown();
  }

  kyxBodyTrackingHandle create(int32_t type, const char* configuration, int32_t expected = 0) {
    kyxBodyTrackingHandle handle = -7;
    EXPECT_EQ(CreateContext(&handle, type, configuration), expected) << configuration;
    if (expected != 0) {
      EXPECT_EQ(handle, -7);
    }
    return handle;
  }

  kyxBodyTrackingInput pose(const bodytest::SyntheticUser& user, const char* name, float heading = 0.0f) const {
    return toRecord(user.inputs(user.parameters(body_models::plausiblePose(name), heading)));
  }

  decltype(&::kyxBodyTrackingDll_Initialize) Initialize = nullptr;
  decltype(&::kyxBodyTrackingDll_Shutdown) Shutdown = nullptr;
  decltype(&::kyxBodyTrackingDll_GetVersion) GetVersion = nullptr;
  decltype(&::kyxBodyTrackingDll_CreateContext) CreateContext = nullptr;
  decltype(&::kyxBodyTrackingDll_DestroyContext) DestroyContext = nullptr;
  decltype(&::kyxBodyTrackingDll_ResetContext) ResetContext = nullptr;
  decltype(&::kyxBodyTrackingDll_ResetContextProvider) ResetContextProvider = nullptr;
  decltype(&::kyxBodyTrackingDll_SendSignal) SendSignal = nullptr;
  decltype(&::kyxBodyTrackingDll_Update) Update = nullptr;
  decltype(&::kyxBodyTrackingDll_UpdateEx) UpdateEx = nullptr;
  decltype(&::kyxBodyTrackingDll_CalibrateBodyScale) CalibrateBodyScale = nullptr;
  decltype(&::kyxBodyTrackingDll_GetBodyCalibInfo) GetBodyCalibInfo = nullptr;
  decltype(&::kyxBodyTrackingDll_InitializeModalityDetector) InitializeModalityDetector = nullptr;
  decltype(&::kyxBodyTrackingDll_UpdateModality) UpdateModality = nullptr;
  decltype(&::kyxBodyTrackingDll_GetModality) GetModality = nullptr;
  decltype(&::kyxBodyTrackingDll_SetOffset) SetOffset = nullptr;
  decltype(&::kyxBodyTrackingDll_SetCalibration) SetCalibration = nullptr;
  testkit::TempDir temp;
};

std::string fullConfigText() {
  std::ifstream in(testkit::builtPath(BODYTRACKING_CONFIG_DATA "/full_config.json"));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(BodyTrackingDll, VersionAndInitialisation) {
  int32_t major = -1, minor = -1, patch = -1;
  EXPECT_STREQ(GetVersion(&major, &minor, &patch), "0.1.0");
  EXPECT_EQ(major * 100 + minor * 10 + patch, 10);
  EXPECT_STREQ(GetVersion(nullptr, nullptr, nullptr), "0.1.0");
  create(0, "", -2206);
  EXPECT_EQ(InitializeModalityDetector(""), -2206);
  EXPECT_EQ(Initialize(), 0);
  create(3, "", -2202);
  EXPECT_EQ(CreateContext(nullptr, 1, ""), -2202);
}

TEST_F(BodyTrackingDll, ConfigurationStrings) {
  ASSERT_EQ(Initialize(), 0);
  nlohmann::json full = nlohmann::json::parse(fullConfigText());
  full["enableModalityAdaptation"] = true;
  const auto good = temp.write("good.json", full.dump());
  nlohmann::json missing = full;
  missing.erase("solverMaxIters");
  nlohmann::json wrong = full;
  wrong["addCoMConstraints"] = "yes";
  const auto missingPath = temp.write("missing.json", missing.dump());
  const auto wrongPath = temp.write("wrong.json", wrong.dump());
  const auto malformedPath = temp.write("malformed.json", "{\"upperBodyOnly\": ");
  for (const char* text : {"", "PRESET:1", "PRESET:2", "PRESET: 1", "PRESET:7", good.c_str()})
    EXPECT_GE(create(0, text), 1) << text;
  for (const std::string& text : {missingPath.string(), wrongPath.string(), malformedPath.string(),
                                  (temp.path() / "absent.json").string(), std::string("PRESET:"), std::string("PRESET:x"),
                                  std::string("PRESET:99999999999")})
    create(0, text.c_str(), -2202);
  // Types 1 and 2 ignore the text.
  EXPECT_GE(create(1, "PRESET:x"), 1);
  EXPECT_GE(create(2, malformedPath.c_str()), 1);
}

TEST_F(BodyTrackingDll, UpdateGivesTwentySixJointsAndFailsFarControllers) {
  ASSERT_EQ(Initialize(), 0);
  const kyxBodyTrackingHandle handle = create(0, "");
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
  kyxBodyPoseOutput out{};
  out.callerWord = 1234;
  const kyxBodyTrackingInput standing = pose(user, "stand");
  for (int i = 0; i < 45; ++i) ASSERT_EQ(Update(handle, &standing, true, &out), 0);
  EXPECT_EQ(out.callerWord, 1234);
  for (const auto& joint : out.joints) EXPECT_EQ(joint.status, 2);
  EXPECT_EQ(std::memcmp(&out.joints[0], &out.joints[1], sizeof(kyxBodyOutputJoint)), 0);
  const kinetra::Vector3f head = user.jointPosition(user.parameters(body_models::plausiblePose("stand")), "b_head");
  EXPECT_NEAR(out.joints[kyxBodyJoint_Head].position[1], head.y(), 1.0f);
  EXPECT_GT(out.confidence, 0.5f);

  kyxBodyTrackingInput far = standing;
  far.rightHand.position[2] += 250.0f;
  far.rightHand.status = 1;  // inferred: no jump reset
  EXPECT_EQ(Update(handle, &far, true, &out), -2200);
  EXPECT_EQ(out.cause, 3);
  EXPECT_EQ(out.confidence, 0.0f);
  for (const auto& joint : out.joints) EXPECT_EQ(joint.status, 0);
  EXPECT_EQ(Update(handle, &standing, true, &out), 0);
  EXPECT_EQ(out.joints[5].status, 2);

  EXPECT_EQ(Update(handle, nullptr, true, &out), -2202);
  EXPECT_EQ(Update(handle, &standing, true, nullptr), -2202);
  EXPECT_EQ(Update(0, &standing, true, &out), -2202);
  EXPECT_EQ(Update(1025, &standing, true, &out), -2202);
  EXPECT_EQ(Update(handle + 1, &standing, true, &out), -2202);
}

TEST_F(BodyTrackingDll, AStandingUserOfTheFirstPresetSolvesEveryFrameWithoutAWarning) {
  ASSERT_EQ(Initialize(), 0);
  const kyxBodyTrackingHandle handle = create(kyxBodyTrackingContext_IK, "PRESET:1");
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::COBALT);
  const kyxBodyTrackingInput standing = pose(user, "stand");
  kyxBodyPoseOutput out{};
  int solved = 0;
  testing::internal::CaptureStderr();
  for (int i = 0; i < 90; ++i) solved += Update(handle, &standing, true, &out) == 0;
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(solved, 90);
  EXPECT_EQ(log.find("Implausible pause"), std::string::npos) << log;
  EXPECT_EQ(log.find("Headset Constraint Not respected"), std::string::npos) << log;
}

TEST_F(BodyTrackingDll, UpdateExMovesTheBodyIntoTrackingSpace) {
  ASSERT_EQ(Initialize(), 0);
  const kyxBodyTrackingHandle a = create(0, "");
  const kyxBodyTrackingHandle b = create(0, "");
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
  const kyxBodyTrackingInput standing = pose(user, "stand");
  const kyxBodyTrackingTransform shifted{{100.0f, 0.0f, -50.0f}, {0.0f, 0.70710678f, 0.0f, 0.70710678f}};
  kyxBodyPoseOutput plain{}, moved{};
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(Update(a, &standing, false, &plain), 0);
    ASSERT_EQ(UpdateEx(b, &standing, false, &shifted, &moved), 0);
  }
  const float* p = plain.joints[kyxBodyJoint_LeftWrist].position;
  const float* q = moved.joints[kyxBodyJoint_LeftWrist].position;
  // A quarter turn about y: (x, y, z) -> (z, y, -x), then the shift.
  EXPECT_NEAR(q[0], p[2] + 100.0f, 1e-2f);
  EXPECT_NEAR(q[1], p[1], 1e-2f);
  EXPECT_NEAR(q[2], -p[0] - 50.0f, 1e-2f);
  EXPECT_EQ(UpdateEx(b, &standing, false, nullptr, &moved), -2202);
}

TEST_F(BodyTrackingDll, AMarkerJumpReportsAReset) {
  bodytest::FakeHeadsetRuntime runtime;
  ASSERT_EQ(Initialize(), 0);
  const kyxBodyTrackingHandle handle = create(0, "");
  auto created = runtime.takeEvents("bt_solver_reset");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].value("reason"), "calib");
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
  kyxBodyTrackingInput in = pose(user, "stand");
  kyxBodyPoseOutput out{};
  ASSERT_EQ(Update(handle, &in, true, &out), 0);
  in.leftHand.position[2] += 100.0f;
  Update(handle, &in, true, &out);
  const auto resets = runtime.takeEvents("bt_solver_reset");
  ASSERT_EQ(resets.size(), 1u);
  EXPECT_EQ(resets[0].value("reason"), "marker_jump");
  EXPECT_EQ(resets[0].keys(), (std::vector<std::string>{"event_type", "bt_session_id", "reason", "time", "frame"}));
}

TEST_F(BodyTrackingDll, CalibrationIsPublished) {
  bodytest::FakeHeadsetRuntime runtime;
  ASSERT_EQ(Initialize(), 0);
  const kyxBodyTrackingHandle handle = create(0, "");
  kyxBodyCalibInfo info{};
  ASSERT_EQ(GetBodyCalibInfo(handle, &info), 0);
  expectDefaultCalibration(info);
  EXPECT_EQ(info.restPose[kyxBodyJoint_Head].status, 2);
  EXPECT_GT(info.restPose[kyxBodyJoint_Head].position[1], 150.0f);

  ASSERT_EQ(SetCalibration(handle, 180.0f, 170.0f), 0);
  ASSERT_EQ(GetBodyCalibInfo(handle, &info), 0);
  EXPECT_EQ(info.mode, 2);
  EXPECT_FLOAT_EQ(info.userHeight, 180.0f);
  EXPECT_FLOAT_EQ(info.wingspan, 170.0f);
  EXPECT_EQ(info.calibrationCount, 1);
  EXPECT_GE(info.bodyHeight, 180.0f);

  // A T-pose: the headset height is applied at once, the arms after the window.
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
  const kyxBodyTrackingInput tpose = pose(user, "tpose");
  ASSERT_EQ(CalibrateBodyScale(handle, &tpose), 0);
  ASSERT_EQ(GetBodyCalibInfo(handle, &info), 0);
  EXPECT_EQ(info.mode, 1);
  EXPECT_NEAR(info.userHeight, tpose.head.position[1], 1e-3f);
  kyxBodyPoseOutput out{};
  for (int i = 0; i < 60; ++i) Update(handle, &tpose, true, &out);
  ASSERT_EQ(GetBodyCalibInfo(handle, &info), 0);
  EXPECT_EQ(info.mode, 2);
  EXPECT_EQ(info.status, 0);
  EXPECT_NEAR(info.wingspan, 2.0f * user.armLength(), 10.0f);
  EXPECT_EQ(CalibrateBodyScale(handle, nullptr), -2202);
  ASSERT_EQ(DestroyContext(handle), 0);
  const auto summary = runtime.takeEvents("bt_calibration");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].value("reason"), "one-shot height wingspan set");
  EXPECT_EQ(summary[0].value("final_height"), "-1.000000");
  EXPECT_EQ(DestroyContext(handle), -2202);
}

TEST_F(BodyTrackingDll, GrowOnlyCalibrationFollowsAScaledUser) {
  ASSERT_EQ(Initialize(), 0);
  nlohmann::json config = nlohmann::json::parse(fullConfigText());
  config["enableGrowOnlyCalibration"] = true;
  config["scaleByDesiredInputs"] = true;
  config["onlineArmLengthEstimation"] = true;
  config["handsMode"] = false;
  config["bodyModelVersion"] = "COBALT";
  const auto path = temp.write("grow.json", config.dump());
  const kyxBodyTrackingHandle handle = create(0, path.c_str());
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::COBALT, 1.1f);
  kyxBodyPoseOutput out{};
  for (const char* name : {"stand", "tpose", "stand"}) {
    const kyxBodyTrackingInput in = pose(user, name);
    for (int i = 0; i < 90; ++i) Update(handle, &in, true, &out);
  }
  kyxBodyCalibInfo info{};
  ASSERT_EQ(GetBodyCalibInfo(handle, &info), 0);
  EXPECT_EQ(info.mode, 3);
  EXPECT_NEAR(info.userHeight, user.headsetHeight(), 5.0f);
  EXPECT_NEAR(info.wingspan / 2.0f, user.armLength(), 5.0f);
}

TEST_F(BodyTrackingDll, ResetContextProviderSwapsKindsUnderOneHandle) {
  ASSERT_EQ(Initialize(), 0);
  const kyxBodyTrackingHandle handle = create(2, "");
  int reserved = 0;
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
  const kyxBodyTrackingInput in = pose(user, "stand");
  kyxBodyPoseOutput out{};
  out.confidence = 0.25f;
  ASSERT_EQ(Update(handle, &in, true, &out), 0);
  EXPECT_FLOAT_EQ(out.confidence, 0.25f);  // the static pose leaves the rest alone
  EXPECT_EQ(ResetContextProvider(handle, 0, &reserved), 0);
  ASSERT_EQ(Update(handle, &in, true, &out), 0);
  EXPECT_GT(out.confidence, 0.5f);
  EXPECT_EQ(ResetContextProvider(handle, 9, &reserved), -2202);
  EXPECT_EQ(ResetContextProvider(handle, 1, nullptr), -2202);
  EXPECT_EQ(ResetContextProvider(handle, 1, &reserved), 0);
  EXPECT_EQ(Update(handle, &in, true, &out), 0);
  EXPECT_EQ(ResetContext(handle, &reserved), 0);
  EXPECT_EQ(ResetContext(handle, nullptr), -2202);
}

TEST_F(BodyTrackingDll, ModalityAndStaticContextsAnswerEveryOperation) {
  ASSERT_EQ(Initialize(), 0);
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
  const kyxBodyTrackingInput in = pose(user, "stand");
  int reserved = 0;
  for (int32_t type : {1, 2}) {
    const kyxBodyTrackingHandle handle = create(type, "");
    SCOPED_TRACE(type);
    kyxBodyPoseOutput first{}, second{};
    EXPECT_EQ(Update(handle, &in, true, &first), 0);
    EXPECT_EQ(Update(handle, &in, false, &second), 0);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    if (type == 2) {
      for (const auto& joint : first.joints) EXPECT_EQ(joint.status, 2);
    }
    EXPECT_EQ(SendSignal(handle, 1, 2, 3), 0);
    const kyxBodyTrackingTransform offset{{1, 2, 3}, {0, 0, 0, 1}};
    EXPECT_EQ(SetOffset(handle, 1, &offset), 0);
    EXPECT_EQ(SetCalibration(handle, 170.0f, 160.0f), 0);
    EXPECT_EQ(CalibrateBodyScale(handle, &in), 0);
    kyxBodyCalibInfo info{};
    EXPECT_EQ(GetBodyCalibInfo(handle, &info), 0);
    expectDefaultCalibration(info);
    EXPECT_EQ(info.calibrationCount, 0);
    EXPECT_EQ(ResetContext(handle, &reserved), 0);
    EXPECT_EQ(DestroyContext(handle), 0);
  }
}

TEST_F(BodyTrackingDll, TheModalityDetectorFollowsHeadsetHeight) {
  ASSERT_EQ(Initialize(), 0);
  int32_t modality = -1;
  ASSERT_EQ(InitializeModalityDetector("unused"), 0);
  EXPECT_EQ(GetModality(&modality), 0);
  EXPECT_EQ(modality, 2);
  kyxBodyTrackingInput in{};
  for (const auto& [height, expected] : {std::pair{150.0f, 1}, std::pair{120.0f, 0}, std::pair{135.0f, 0}, std::pair{135.01f, 1}}) {
    in.head.position[1] = height;
    EXPECT_EQ(UpdateModality(&in), 0);
    EXPECT_EQ(GetModality(&modality), 0);
    EXPECT_EQ(modality, expected) << height;
  }
  EXPECT_EQ(UpdateModality(nullptr), -2202);
  EXPECT_EQ(GetModality(nullptr), -2202);
  Shutdown();
  EXPECT_EQ(GetModality(&modality), 0);  // the detector survives a shutdown
}

// The pattern the header allows: two host threads update one context at once (the
// calls wait for each other on the interface's lock) while a third, the detector's only
// caller, feeds the modality detector beside them.
TEST_F(BodyTrackingDll, CallsOnOneContextFromSeveralThreadsRunOneAfterAnother) {
  ASSERT_EQ(Initialize(), 0);
  ASSERT_EQ(InitializeModalityDetector(""), 0);
  const kyxBodyTrackingHandle handle = create(kyxBodyTrackingContext_IK, "");
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
  const kyxBodyTrackingInput standing = pose(user, "stand");
  constexpr int kFrames = 10;
  int solved[2] = {0, 0};
  int modalityAnswers = 0;
  {
    std::jthread updaters[2] = {std::jthread([&] {
                                  kyxBodyPoseOutput out{};
                                  for (int i = 0; i < kFrames; ++i) solved[0] += Update(handle, &standing, true, &out) == 0;
                                }),
                                std::jthread([&] {
                                  kyxBodyPoseOutput out{};
                                  for (int i = 0; i < kFrames; ++i) solved[1] += Update(handle, &standing, true, &out) == 0;
                                })};
    std::jthread detector([&] {
      int32_t modality = -1;
      for (int i = 0; i < kFrames; ++i) modalityAnswers += UpdateModality(&standing) == 0 && GetModality(&modality) == 0;
    });
  }
  EXPECT_EQ(solved[0], kFrames);
  EXPECT_EQ(solved[1], kFrames);
  EXPECT_EQ(modalityAnswers, kFrames);
}

}  // namespace
