/*
 * Checks when the bridge's factories for face, eye and hand tracking succeed, and which log line a
 * refusal leaves behind. Tests choose a plug-in variant, adjust its script through the reference
 * that usePlugin returns, call initialize() and then compare a factory's result with the newest
 * entry in lines. Two parameterised suites cover version strings and absent functions, and the
 * last test covers the bridge before initialise, a null record and a plug-in that reports itself
 * uninitialised.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "bridge_fixture.h"

namespace {

struct FaceVersionCase {
  const char* version;
  // Any value but 0 makes the test plug-in leave the caller's version pointer unwritten, so in the
  // -5 case the version text is never handed over.
  std::int32_t versionResult;
  bool created;
  LogLine line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaceVersionCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const FaceVersionCase& c, std::ostream* os) { *os << '"' << c.version << '"'; }

class FaceVersionTest : public BridgeTest, public testing::WithParamInterface<FaceVersionCase> {};

TEST_P(FaceVersionTest, FaceFactoryNeedsVersion1_76_0) {
  auto& script = usePlugin("full");
  script.version = GetParam().version;
  script.versionResult = GetParam().versionResult;
  initialize();
  kyxAvatar2FacePoseProvider face{};
  EXPECT_EQ(createFace(&face), GetParam().created);
  EXPECT_EQ(lines.back(), GetParam().line);
  EXPECT_EQ(face.facePoseCallback != nullptr, GetParam().created);
}

// 1.75.9 and 1.76.0 sit on either side of the limit. 2.0.0 has a minor number below 76 and must
// still pass, so comparing minors alone would fail here. 1.77 is refused for its missing third
// part, not its age. Names use the index because test names cannot contain dots.
INSTANTIATE_TEST_SUITE_P(
    Versions, FaceVersionTest,
    testing::Values(
        FaceVersionCase{"1.75.9", 0, false,
                        {7, "Tracking::KYXPlugin FaceTracking API only supported from v1.76.0 onwards."}},
        FaceVersionCase{"1.76.0", 0, true, {4, "Tracking::kyxpTracking_CreateFaceTrackingContext succeeded."}},
        FaceVersionCase{"2.0.0", 0, true, {4, "Tracking::kyxpTracking_CreateFaceTrackingContext succeeded."}},
        FaceVersionCase{"1.77", 0, false,
                        {7, "Tracking::KYXPlugin kyxpGetVersion2 returned unexpected version format 1.77"}},
        FaceVersionCase{"", -5, false, {7, "Tracking::KYXPlugin kyxpGetVersion2 call failed -5"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct MissingFunctionCase {
  const char* variant;
  const char* api;
};

void PrintTo(const MissingFunctionCase& c, std::ostream* os) { *os << c.variant; }

class MissingFunctionTest : public BridgeTest, public testing::WithParamInterface<MissingFunctionCase> {};

TEST_P(MissingFunctionTest, FactoryNeedingItFails) {
  usePlugin(GetParam().variant);
  initialize();
  kyxAvatar2FacePoseProvider face{};
  kyxAvatar2HandTrackingDataContext hand{};
  // The api text both selects the factory and completes the expected message; anything other than
  // "HandTracking" goes to createFace.
  const bool created = std::string(GetParam().api) == "HandTracking" ? createHand(&hand) : createFace(&face);
  EXPECT_FALSE(created);
  EXPECT_EQ(lines.back(), (LogLine{4, std::string("Tracking::KYXPlugin ") + GetParam().api +
                                          " API methods not found."}));
}

INSTANTIATE_TEST_SUITE_P(Variants, MissingFunctionTest,
                         testing::Values(MissingFunctionCase{"WITHOUT_FACE_STATE", "FaceTracking"},
                                         MissingFunctionCase{"WITHOUT_VERSION", "FaceTracking"},
                                         MissingFunctionCase{"WITHOUT_HAND_STATE", "HandTracking"}),
                         [](const auto& info) { return std::string(info.param.variant); });

TEST_F(BridgeTest, FactoriesCheckRecordBindingAndPluginState) {
  kyxAvatar2HandTrackingDataContext hand{};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(createHand(&hand));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error::Tracking::Not initialized.\n")
      << "before initialise the line goes to the console";

  auto& script = usePlugin("full");
  initialize();
  EXPECT_FALSE(createHand(nullptr));
  EXPECT_EQ(lines.back(), (LogLine{7, "Tracking::No context provided"}));

  // The reference still reaches the loaded plug-in after initialize(), so this takes effect at the
  // next factory call without binding again.
  script.initialized = 0;
  int marker = 0;
  // The address of marker is a recognisable non-null context: a factory that cleared the record
  // before its checks would be caught below.
  kyxAvatar2EyePoseProvider eye{&marker, nullptr};
  EXPECT_FALSE(createEye(&eye));
  EXPECT_EQ(lines.back(), (LogLine{7, "Tracking::KYXPlugin not initialized."}));
  EXPECT_EQ(eye.context, &marker) << "a failed factory leaves the record alone";

  script.initialized = 1;
  EXPECT_TRUE(createEye(&eye));
  EXPECT_EQ(eye.context, nullptr);
  EXPECT_NE(eye.eyePoseCallback, nullptr);
}

}  // namespace
