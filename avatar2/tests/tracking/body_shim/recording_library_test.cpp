#include <gtest/gtest.h>

#include "fake_recording_control.h"
#include "kyxAvatar2/kyxAvatar2_BodyRecording.h"
#include "log_capture.h"
#include "platform/dynamic_library.h"
#include "avatar2_body_fakes.h"

namespace {

class RecordingLibraryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kyxBodyRecording_Shutdown();
    fake_.close();
  }
  FakeRecordingControl& load(const char* path) {
    auto opened = platform::DynamicLibrary::open(path);
    EXPECT_TRUE(opened) << opened.error();
    fake_ = std::move(*opened);
    return *fake_.function<FakeRecordingControl* (*)()>("fakeRecording_control").value()();
  }
  std::vector<std::string> infoLines() const { return log_.texts(logger::Level::Info); }

  LogCapture log_;
  platform::DynamicLibrary fake_;
};

bool anyForwarderAnswers() {
  const char record[4] = {};
  return kyxBodyRecording_StartRecording("take.rec") || kyxBodyRecording_StopRecording() ||
         kyxBodyRecording_IsRecording() || kyxBodyRecording_StageControllerInput(record, sizeof record) ||
         kyxBodyRecording_StageHandInput(record, sizeof record) ||
         kyxBodyRecording_StageBodyPose(record, sizeof record) || kyxBodyRecording_EmitRecord();
}

TEST_F(RecordingLibraryTest, BeforeInitializeNothingAnswersAndShutdownDoesNothing) {
  EXPECT_FALSE(kyxBodyRecording_IsRecording());
  kyxBodyRecording_Shutdown();
  EXPECT_FALSE(anyForwarderAnswers());
  EXPECT_TRUE(infoLines().empty());
}

TEST_F(RecordingLibraryTest, MissingLibraryIsReportedOnceAndEveryForwarderAnswersFalse) {
  EXPECT_EQ(kyxBodyRecording_Initialize(nullptr), 0);
  EXPECT_EQ(infoLines(), std::vector<std::string>{"DynLib::KYXPlugin library 'libkyxbody_recording.so' not found"});
  EXPECT_FALSE(anyForwarderAnswers());
}

TEST_F(RecordingLibraryTest, MissingFunctionIsReportedAndOnlyItsForwarderFails) {
  FakeRecordingControl& control = load(testkit::builtPath(FAKE_RECORDING_NO_EMIT_PATH));
  const int settings = 0;
  EXPECT_EQ(kyxBodyRecording_Initialize(&settings), 7);
  EXPECT_EQ(control.lastSettings, &settings);
  EXPECT_EQ(infoLines(), std::vector<std::string>{"DynLib::KYXPlugin method 'kyxBodyRecording_EmitRecord' not found"});
  EXPECT_TRUE(kyxBodyRecording_StartRecording("take.rec"));
  EXPECT_TRUE(kyxBodyRecording_IsRecording());
  const char pose[3104] = {};
  EXPECT_TRUE(kyxBodyRecording_StageBodyPose(pose, sizeof pose));
  EXPECT_EQ(control.stagedSize, 3104u);
  EXPECT_FALSE(kyxBodyRecording_EmitRecord());
}

TEST_F(RecordingLibraryTest, InitializeTwiceShutsTheFirstLoadDownOnce) {
  FakeRecordingControl& control = load(testkit::builtPath(FAKE_RECORDING_PATH));
  kyxBodyRecording_Initialize(nullptr);
  kyxBodyRecording_Initialize(nullptr);
  EXPECT_EQ(control.initializeCalls, 2);
  EXPECT_EQ(control.shutdownCalls, 1);
  EXPECT_TRUE(kyxBodyRecording_EmitRecord());
  kyxBodyRecording_Shutdown();
  EXPECT_EQ(control.shutdownCalls, 2);
  EXPECT_FALSE(kyxBodyRecording_EmitRecord());
  EXPECT_TRUE(infoLines().empty());
}

}  // namespace
