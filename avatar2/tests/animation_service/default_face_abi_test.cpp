/*
 * Loads the default avatar through the exported C interface and checks that its face animation
 * reaches the render state. A test creates and loads an entity, then calls frame() repeatedly,
 * which runs pending tasks, updates the runtime and reports arrived resources as ready. The
 * resource callback and frame() share the resources vector: one fills it and the other empties it.
 * The tests watch the jaw weight to learn when the face has started to move, then check its value
 * or the mood calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"

namespace {

// The default avatar, with the default animation packages, loaded as a host loads it (the host
// runs the load's tasks itself and hands every resource back as ready to render).
class DefaultFaceAbi : public Avatar2Abi {
 protected:
  // Static, so that it can serve as a plain callback; the vector to fill arrives through the
  // context pointer. Notices with a status other than 1 are ignored.
  static void onResource(const kyxAvatar2ResourceNotice* notice, void* context) {
    if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
  }

  // Returns void because the ASSERT inside needs it. A failure there ends only this function, so
  // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void frame() {
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = runTask()) {
    }
    ASSERT_EQ(update(1.0f / 60.0f), kyxAvatar2Result_Success);
    // Each id is reported once: the list is emptied after the loop, ready for the notices of the
    // next frame.
    for (kyxAvatar2ResourceId id : resources) AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id);
    resources.clear();
  }

  kyxAvatar2EntityId loadDefaultAvatar(kyxAvatar2EntityFeatures features) {
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.resourceCallback = &DefaultFaceAbi::onResource;
    // The runtime is given the address of the member, so the vector must exist for as long as
    // notices can arrive.
    info.resourceContext = &resources;
    EXPECT_EQ(initialize(&info), kyxAvatar2Result_Success);
    kyxAvatar2EntityCreateInfo create{};
    create.features = features;
    create.lodFlags = 0x1F;
    create.manifestationFlags = 0x1F;
    create.viewFlags = 0x1F;
    create.subMeshInclusionFlags = 0x7FF;
    kyxAvatar2EntityId entity = 0;
    // EXPECT is used because this function returns a value. If creation fails without writing an
    // id, the entity stays 0, which the tests check for.
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&create, &entity), kyxAvatar2Result_Success);
    const kyxAvatar2EntityLoadSettings settings = AVATAR2_EXPORT(kyxAvatar2Entity_DefaultLoadSettings)();
    kyxAvatar2RequestId request = 0;
    auto load = AVATAR2_EXPORT(kyxAvatar2Entity_LoadUri);
    EXPECT_EQ(load(entity, "zip://models/default_model.glb", &settings, &request), kyxAvatar2Result_Success);
    return entity;
  }

  // The jaw-drop weight of the first primitive with morph targets; -1 until there is one.
  float jawDrop(kyxAvatar2EntityId entity) {
    kyxAvatar2RenderState state{};
    if (AVATAR2_EXPORT(kyxAvatar2Render_QueryRenderState)(entity, &state) != kyxAvatar2Result_Success) return -1.0f;
    for (uint32_t i = 0; i < state.primitiveCount; ++i) {
      kyxAvatar2PrimitiveRenderState primitive{};
      // A primitive that cannot be read or has no morph targets is passed over. Failing to read
      // the weights of one that does have them ends the search with -1.
      if (AVATAR2_EXPORT(kyxAvatar2Render_GetPrimitiveRenderStateByIndex)(entity, i, &primitive) !=
              kyxAvatar2Result_Success ||
          primitive.morphTargetCount == 0)
        continue;
      std::vector<float> weights(primitive.morphTargetCount, -1.0f);
      if (AVATAR2_EXPORT(kyxAvatar2Render_GetMorphTargetWeights)(
              entity, primitive.id, weights.data(), static_cast<uint32_t>(weights.size() * sizeof(float))) !=
          kyxAvatar2Result_Success)
        return -1.0f;
      return weights[0];
    }
    return -1.0f;
  }

  std::vector<kyxAvatar2ResourceId> resources;
};

TEST_F(DefaultFaceAbi, TheMoodOfTheFaceLayerReachesTheJawDropMorph) {
  const kyxAvatar2EntityId entity =
      loadDefaultAvatar(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                        kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeature_DefaultAnimationPackages);
  ASSERT_NE(entity, 0u);
  float weight = -1.0f;
  // Loading takes a varying number of frames, so the loop waits for a weight above 0 and gives up
  // after 300, which is 5 s of updates. The -1 for "nothing yet" keeps it going.
  for (int frames = 0; frames < 300 && !(weight > 0.0f); ++frames) {
    ASSERT_NO_FATAL_FAILURE(frame());
    weight = jawDrop(entity);
  }
  // The neutral mood clip holds the jaw at 0.1, and the face adds the silent viseme (0).
  EXPECT_NEAR(weight, 0.1f, 1e-4f);
  for (int frames = 0; frames < 10; ++frames) ASSERT_NO_FATAL_FAILURE(frame());
  EXPECT_NEAR(jawDrop(entity), 0.1f, 1e-4f) << "and keeps it";
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(entity), kyxAvatar2Result_Success);
}

TEST_F(DefaultFaceAbi, MoodsAreSetAndReadOnTheDefaultAvatar) {
  const kyxAvatar2EntityId entity =
      loadDefaultAvatar(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                        kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeature_DefaultAnimationPackages);
  ASSERT_NE(entity, 0u);
  for (int frames = 0; frames < 300 && !(jawDrop(entity) > 0.0f); ++frames) ASSERT_NO_FATAL_FAILURE(frame());

  // Starts at a value the check would reject, so reading 0 shows that the call wrote the mood.
  int32_t mood = -1;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_GetMood)(entity, &mood), kyxAvatar2Result_Success);
  EXPECT_EQ(mood, 0);
  // A mood out of range is refused by the call itself. The accepted one is read back after three
  // frames, which shows that later updates leave it in place.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetMood)(entity, 9), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetMood)(entity, 3), kyxAvatar2Result_Success);
  for (int frames = 0; frames < 3; ++frames) ASSERT_NO_FATAL_FAILURE(frame());
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_GetMood)(entity, &mood), kyxAvatar2Result_Success);
  EXPECT_EQ(mood, 3);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(entity), kyxAvatar2Result_Success);
}

}  // namespace
