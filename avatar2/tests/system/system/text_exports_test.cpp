/*
 * Checks the two exports that copy text into a buffer given by the caller, and how they differ
 * when it is too small. Result names work without a started system and use the size as both input
 * and output; the version string needs a started system and takes its size by value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "avatar2_abi.h"

namespace {

class TextExports : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    resultString = AVATAR2_EXPORT(kyxAvatar2_GetResultString);
    versionString = AVATAR2_EXPORT(kyxAvatar2_GetVersionString);
  }
  decltype(&kyxAvatar2_GetResultString) resultString = nullptr;
  decltype(&kyxAvatar2_GetVersionString) versionString = nullptr;
};

TEST_F(TextExports, ResultNamesAnswerSizeQueriesAndCopyWithoutStartUp) {
  uint32_t size = 0;
  EXPECT_EQ(resultString(kyxAvatar2Result_BadParameter, nullptr, &size), kyxAvatar2Result_Success);
  // Twelve letters and the terminator. A null buffer turns the call into a size query.
  EXPECT_EQ(size, 13u);

  char buffer[32];
  size = sizeof buffer;
  EXPECT_EQ(resultString(kyxAvatar2Result_TypeMismatch, buffer, &size), kyxAvatar2Result_Success);
  EXPECT_STREQ(buffer, "TypeMismatch");
  EXPECT_EQ(size, 13u);

  size = 5;
  EXPECT_EQ(resultString(kyxAvatar2Result_BadParameter, buffer, &size), kyxAvatar2Result_BufferTooSmall);
  // Five bytes hold four letters and the terminator. The name is cut, not dropped, and size stays
  // 5 rather than becoming the 13 needed.
  EXPECT_STREQ(buffer, "BadP");
  EXPECT_EQ(size, 5u);

  size = 0;
  // Zero with a real buffer is a buffer too small, not a size query.
  EXPECT_EQ(resultString(kyxAvatar2Result_Success, buffer, &size), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(resultString(kyxAvatar2Result_Success, buffer, nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(TextExports, ResultsOutOfRange) {
  uint32_t size = 99;
  EXPECT_EQ(resultString(29, nullptr, &size), kyxAvatar2Result_BadParameter);
  // The stale 99 must be overwritten even though the query fails.
  EXPECT_EQ(size, 0u);
  char buffer[32];
  size = sizeof buffer;
  EXPECT_EQ(resultString(-1, buffer, &size), kyxAvatar2Result_Success);
  EXPECT_STREQ(buffer, "<<unknown value>>");
}

TEST_F(TextExports, VersionStringNeedsRoomForTheTerminator) {
  char buffer[128];
  EXPECT_EQ(versionString(nullptr, 0), kyxAvatar2Result_NotInitialized);
  start();
  const std::string expected = "Avatar2 runtime SDK 24.0.0.232.243 client SDK 1.2.3.4.5";
  std::memset(buffer, 'x', sizeof buffer);
  // One byte short. Unlike a result name, the version is not cut to fit: the x put there
  // beforehand must survive.
  EXPECT_EQ(versionString(buffer, static_cast<uint32_t>(expected.size())), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(versionString(buffer, static_cast<uint32_t>(expected.size() + 1)), kyxAvatar2Result_Success);
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(versionString(nullptr, 10), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(versionString(buffer, 0), kyxAvatar2Result_BadParameter);
}

}  // namespace
