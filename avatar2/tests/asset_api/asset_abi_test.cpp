#include <gtest/gtest.h>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_AssetMaterial.h"

namespace {

// The asset exports as a host reaches them, before any asset has loaded.
class AssetAbi : public Avatar2Abi {};

TEST_F(AssetAbi, RefusalsBeforeAndAfterStart) {
  auto outstanding = AVATAR2_EXPORT(kyxAvatar2Asset_GetNumberOutstandingAssets);
  auto release = AVATAR2_EXPORT(kyxAvatar2Asset_ReleaseResource);
  auto getName = AVATAR2_EXPORT(kyxAvatar2Asset_GetName);
  auto requestInfo = AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo);
  EXPECT_EQ(outstanding(), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(release(5), kyxAvatar2Result_NotInitialized);
  start();
  // Start-up loads the manifests; a few frames finish them.
  auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
  for (int frame = 0; frame < 20 && outstanding() != 0; ++frame) {
    while (runTask() == kyxAvatar2Result_Success) {
    }
    update(0.0f);
  }
  EXPECT_EQ(outstanding(), 0);
  EXPECT_EQ(release(0), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Attempting to release resource with empty id"));
  EXPECT_EQ(release(5), kyxAvatar2Result_NotFound);
  char name[1] = {'x'};
  EXPECT_EQ(getName(5, name, 1), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(name[0], '\0');
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Asset_GetName. Required !bufferSpan.empty()"));
  kyxAvatar2LoadRequestInfo info{};
  EXPECT_EQ(requestInfo(42, &info), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(logged("Load Request 42 not found"));
  EXPECT_EQ(info.failureReason, 2147483647);
}

TEST_F(AssetAbi, SubMeshKindsOfNames) {
  auto deduce = AVATAR2_EXPORT(kyxAvatar2Asset_DeduceMaterialSubMeshFromName);
  auto deduceView = AVATAR2_EXPORT(kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView);
  start();
  uint32_t flags = 0;
  ASSERT_EQ(deduce(&flags, "Hair_Headwear"), kyxAvatar2Result_Success);
  EXPECT_EQ(flags, uint32_t{kyxAvatar2SubMesh_Headwear});
  EXPECT_EQ(deduce(&flags, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required matName.data != nullptr"));
  ASSERT_EQ(deduceView(kyxAvatar2StringView{"EyeBrows", 8}, &flags), kyxAvatar2Result_Success);
  EXPECT_EQ(flags, uint32_t{kyxAvatar2SubMesh_Brow});
  EXPECT_EQ(deduceView(kyxAvatar2StringView{"x", 0}, &flags), kyxAvatar2Result_BadParameter);
}

}  // namespace
