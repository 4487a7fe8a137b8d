/*
 * Checks that the debug draw callback export answers NotInitialized before the runtime starts, and
 * afterwards accepts both a callback info and null.
 */
#include <gtest/gtest.h>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"

namespace {

class DebugExports : public Avatar2Abi {
 protected:
  void SetUp() override {
    // The base fixture is set up first, and only then is the export looked up.
    Avatar2Abi::SetUp();
    setCallbacks = AVATAR2_EXPORT(kyxAvatar2Debug_SetDebugDrawCallbackInfo);
  }
  decltype(&kyxAvatar2Debug_SetDebugDrawCallbackInfo) setCallbacks = nullptr;
};

void ignoreLine(const float*, const float*, const float*, const kyxAvatar2DebugLineInfo*) {}

TEST_F(DebugExports, CallbacksAreSetAndClearedOnceStarted) {
  const kyxAvatar2DebugDrawCallbackInfo info{this, &ignoreLine, nullptr};
  EXPECT_EQ(setCallbacks(&info), kyxAvatar2Result_NotInitialized);
  start();
  EXPECT_EQ(setCallbacks(&info), kyxAvatar2Result_Success);
  EXPECT_EQ(setCallbacks(nullptr), kyxAvatar2Result_Success);
}

}  // namespace
