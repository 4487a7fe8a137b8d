/*
 * Calls the exported debug functions through the C interface and checks their result codes before
 * the library is started, while it runs, and after an entity is destroyed. The fixture looks the
 * functions up once the base fixture is set up, and each test decides when to call start.
 */
#include <gtest/gtest.h>

#include <string>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace {

class DebugExports : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    setCallbacks = AVATAR2_EXPORT(kyxAvatar2Debug_SetDebugDrawCallbackInfo);
    setDrawingFlags = AVATAR2_EXPORT(kyxAvatar2Debug_SetStandardSkeletonDrawingFlags);
  }
  // Taking the types from the header declarations keeps these pointers in step with the exported
  // signatures.
  decltype(&kyxAvatar2Debug_SetDebugDrawCallbackInfo) setCallbacks = nullptr;
  decltype(&kyxAvatar2Debug_SetStandardSkeletonDrawingFlags) setDrawingFlags = nullptr;
};

void ignoreLine(const float*, const float*, const float*, const kyxAvatar2DebugLineInfo*) {}

TEST_F(DebugExports, CallbacksAreSetAndClearedOnceStarted) {
  const kyxAvatar2DebugDrawCallbackInfo info{this, &ignoreLine, nullptr};
  EXPECT_EQ(setCallbacks(&info), kyxAvatar2Result_NotInitialized);
  start();
  EXPECT_EQ(setCallbacks(&info), kyxAvatar2Result_Success);
  EXPECT_EQ(setCallbacks(nullptr), kyxAvatar2Result_Success);
}

TEST_F(DebugExports, SkeletonDrawingFlagsNeedALiveEntity) {
  // No entity exists yet, but the missing start is what gets reported, not the invalid id.
  EXPECT_EQ(setDrawingFlags(2, 1), kyxAvatar2Result_NotInitialized);
  start();
  const kyxAvatar2EntityCreateInfo info{};
  kyxAvatar2EntityId id = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&info, &id), kyxAvatar2Result_Success);
  EXPECT_EQ(setDrawingFlags(id, 3), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(id), kyxAvatar2Result_Success);
  // The id was accepted a moment ago, so this shows that destroying the entity ends its validity.
  // The refusal also has to leave a log message naming the id.
  EXPECT_EQ(setDrawingFlags(id, 3), kyxAvatar2Result_InvalidEntity);
  EXPECT_TRUE(logged("Entity with id " + std::to_string(id) + " is not valid."));
}

}  // namespace
