#include <gtest/gtest.h>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace {

class ControllerRuntime : public Avatar2Abi {};

// The running system gives the entity its component and drives it every frame; with
// no body tracking bound nothing is shown and nothing fails.
TEST_F(ControllerRuntime, EntitiesAskingForControllersRunThroughFramesAndGo) {
  auto create = AVATAR2_EXPORT(kyxAvatar2Entity_Create);
  auto destroy = AVATAR2_EXPORT(kyxAvatar2Entity_Destroy);
  start();
  kyxAvatar2EntityCreateInfo info{};
  info.features = kyxAvatar2EntityFeature_ControllerModels;
  kyxAvatar2EntityId kept = 0;
  kyxAvatar2EntityId gone = 0;
  ASSERT_EQ(create(&info, &kept), kyxAvatar2Result_Success);
  ASSERT_EQ(create(&info, &gone), kyxAvatar2Result_Success);
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(update(0.016f), kyxAvatar2Result_Success);
  EXPECT_EQ(destroy(gone), kyxAvatar2Result_Success);
  EXPECT_EQ(update(0.016f), kyxAvatar2Result_Success);
  EXPECT_FALSE(logged("Missing asset name"));
}

}  // namespace
