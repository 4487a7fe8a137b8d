// The default runtime-rig package as a host reaches it: the library loaded with dlopen,
// started with the runtime rig, loading the default avatar into a runtime-rig entity.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"

namespace {

void collectLoaded(const kyxAvatar2ResourceNotice* notice, void* context) {
  if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
}

class RigPackageAbi : public Avatar2Abi {
 protected:
  bool loggedAny(std::initializer_list<const char*> parts) {
    for (const char* part : parts)
      if (logged(part)) return true;
    return false;
  }
};

TEST_F(RigPackageAbi, ARuntimeRigEntityLoadsTheDefaultAvatarWithTheDefaultRigGraph) {
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.flags |= kyxAvatar2InitializeFlags_RuntimeRig;
  info.resourceCallback = &collectLoaded;
  info.resourceContext = &resources;
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  kyxAvatar2EntityCreateInfo entityInfo{};
  entityInfo.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                        kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_RuntimeRig;
  kyxAvatar2EntityId entity = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&entityInfo, &entity), kyxAvatar2Result_Success);
  const kyxAvatar2EntityLoadSettings settings = AVATAR2_EXPORT(kyxAvatar2Entity_DefaultLoadSettings)();
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_LoadUri)(entity, "zip://models/default_model.glb", &settings, &loadRequest),
            kyxAvatar2Result_Success);
  auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
  for (int frame = 0; frame < 300; ++frame) {
    for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = runTask()) {
    }
    update(1.0f / 60.0f);
  }
  EXPECT_FALSE(resources.empty());
  EXPECT_FALSE(loggedAny({"Failed to loaded rig graph and will fall back to default implementation",
                          "runtime_rig_to_avatar riggraph wasn't found", "Rig resolver was not correctly initialized.",
                          "Failed to load anim package", "Could not find default_rtrig_package"}));
  // The avatar's rig graph compiled for the entity.
  EXPECT_TRUE(logged("Assembling joint chains"));
  EXPECT_TRUE(logged("Successfully loaded rtrig assets from: default_rtrig_package"));
  EXPECT_TRUE(logged("Successfully loaded hierarchy from: default_rtrig_package"));
  EXPECT_TRUE(logged("Successfully loaded rig asset from: default_rtrig_package"));
}

}  // namespace
