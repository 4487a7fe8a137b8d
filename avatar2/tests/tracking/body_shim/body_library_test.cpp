#include <gtest/gtest.h>

#include <string>

#include "tracking/body_shim/body_functions.h"
#include "fake_body_control.h"
#include "platform/dynamic_library.h"
#include "avatar2_body_fakes.h"

namespace {

// Loads one fake variant by path, so that the shim's load by name finds it; shuts the
// shim down again afterwards.
class BodyLibraryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kyxBody_Shutdown();
    fake_.close();
  }
  void load(const char* path) {
    auto opened = platform::DynamicLibrary::open(path);
    ASSERT_TRUE(opened) << opened.error();
    fake_ = std::move(*opened);
  }
  FakeBodyControl& control() { return *fake_.function<FakeBodyControl* (*)()>("fakeBody_control").value()(); }

  platform::DynamicLibrary fake_;
};

void expectNotBound() {
  kyxBodyHandle handle = 0;
  kyxBodyOptions options{};
  EXPECT_EQ(kyxBody_CreateContext(&handle, &options), 8u);
  EXPECT_EQ(kyxBody_InitBodyOptions(&options), 8u);
  EXPECT_EQ(kyxBody_DisableHipLock(1), 8u);
  EXPECT_EQ(kyxBody_Shutdown(), 8u);
  EXPECT_EQ(kyxBody_GetVersion(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(kyxBody_GetVisemeNames(nullptr), nullptr);
  EXPECT_STREQ(kyxBody_GetStatusDescription(0), "not initialized");
  EXPECT_STREQ(kyxBody_GetStatusOrigin(0), "not initialized");
}

TEST_F(BodyLibraryTest, AnswersAsNotBoundBeforeInitialize) {
  testing::internal::CaptureStderr();
  expectNotBound();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BodyLibraryTest, MissingLibraryAnswers4AndSaysSoEachTime) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(kyxBody_Initialize(), 4u);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind("Error: failed loading shared library 'libkyxbody.so': ", 0), 0u) << printed;
    EXPECT_NE(printed.find("libkyxbody.so"), std::string::npos);
  }
  expectNotBound();
}

TEST_F(BodyLibraryTest, LibraryWithoutTheLastFunctionAnswers1AndIsUnloaded) {
  load(testkit::builtPath(FAKE_BODY_NO_DISABLE_PATH));
  testing::internal::CaptureStderr();
  EXPECT_EQ(kyxBody_Initialize(), 1u);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.rfind("Error: failed loading symbol 'kyxBody_DisableHipLock': ", 0), 0u) << printed;
  EXPECT_EQ(control().initializeCalls, 0);
  expectNotBound();
}

TEST_F(BodyLibraryTest, ForwardsToTheBoundLibraryUntilShutdown) {
  load(testkit::builtPath(FAKE_BODY_PATH));
  EXPECT_EQ(kyxBody_Initialize(), 0u);
  EXPECT_EQ(kyxBody_Initialize(), 0u);
  EXPECT_EQ(control().initializeCalls, 2);
  EXPECT_STREQ(kyxBody_GetVersion(nullptr, nullptr, nullptr), "2.0.0");
  EXPECT_STREQ(kyxBody_GetStatusDescription(0x20003), "Invalid parameter");
  uint64_t count = 0;
  ASSERT_NE(kyxBody_GetVisemeNames(&count), nullptr);
  EXPECT_EQ(count, 15u);

  kyxBodyOptions options{};
  ASSERT_EQ(kyxBody_InitBodyOptions(&options), 0u);
  EXPECT_EQ(options.sampleRate, 48000u);
  kyxBodyHandle handle = 0;
  ASSERT_EQ(kyxBody_CreateContext(&handle, &options), 0u);
  EXPECT_EQ(handle, 1u);
  // The runtime's own calls reach the same table.
  EXPECT_EQ(body_shim::DestroyContext(handle), 0u);
  EXPECT_EQ(body_shim::DestroyContext(handle), 3u);

  EXPECT_EQ(kyxBody_Shutdown(), 0u);
  EXPECT_EQ(control().shutdownCalls, 1);
  EXPECT_EQ(kyxBody_CreateContext(&handle, &options), 8u);
}

}  // namespace
