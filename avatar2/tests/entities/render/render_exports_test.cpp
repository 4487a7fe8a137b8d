/*
 * Calls the exported render queries of the C interface through pointers that the fixture looks up
 * before each test. One test walks a single query through its successive checks (runtime started,
 * entity id, output pointer, render component), and the other covers the primitive, skin and morph
 * queries. Failures are recognised by result code and, in places, by the logged text. Both tests
 * call start() before they create entities.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"

namespace {

class RenderExports : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    createEntity = AVATAR2_EXPORT(kyxAvatar2Entity_Create);
    queryState = AVATAR2_EXPORT(kyxAvatar2Render_QueryRenderState);
    primitiveByIndex = AVATAR2_EXPORT(kyxAvatar2Render_GetPrimitiveRenderStateByIndex);
    primitivesByIndex = AVATAR2_EXPORT(kyxAvatar2Render_GetPrimitiveRenderStatesByIndex);
    skinTransforms = AVATAR2_EXPORT(kyxAvatar2Render_GetSkinTransforms);
    morphWeights = AVATAR2_EXPORT(kyxAvatar2Render_GetMorphTargetWeights);
  }
  // Returns a value, so it cannot use the ASSERT macros: a failed creation is recorded and the
  // test carries on with the id as it stands.
  kyxAvatar2EntityId entity(std::uint32_t features) {
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(createEntity(&info, &id), kyxAvatar2Result_Success);
    return id;
  }
  // Samples a few fields rather than the whole record. A zero-filled record does not pass, since
  // orientation.w and scale.x must be 1.
  static bool isIdentityRecord(const kyxAvatar2RenderState& state) {
    return state.rootTransform.orientation.w == 1.0f && state.rootTransform.scale.x == 1.0f &&
           state.rootTransform.position.x == 0.0f && state.primitiveCount == 0 && state.allNodeIds == nullptr;
  }

  decltype(&kyxAvatar2Entity_Create) createEntity = nullptr;
  decltype(&kyxAvatar2Render_QueryRenderState) queryState = nullptr;
  decltype(&kyxAvatar2Render_GetPrimitiveRenderStateByIndex) primitiveByIndex = nullptr;
  decltype(&kyxAvatar2Render_GetPrimitiveRenderStatesByIndex) primitivesByIndex = nullptr;
  decltype(&kyxAvatar2Render_GetSkinTransforms) skinTransforms = nullptr;
  decltype(&kyxAvatar2Render_GetMorphTargetWeights) morphWeights = nullptr;
};

TEST_F(RenderExports, QueryRenderStateChecksInOrderAndResetsTheRecord) {
  kyxAvatar2RenderState state;
  // Dirty value that a reset has to clear: if the call left the record alone, isIdentityRecord
  // would find 99 and fail.
  state.primitiveCount = 99;
  EXPECT_EQ(queryState(2, &state), kyxAvatar2Result_NotInitialized);
  EXPECT_TRUE(isIdentityRecord(state));
  start();
  // Both arguments are bad here; InvalidEntity shows that the id is checked before the pointer.
  EXPECT_EQ(queryState(12345, nullptr), kyxAvatar2Result_InvalidEntity);
  EXPECT_TRUE(logged("Entity with id 12345 is not valid."));
  const kyxAvatar2EntityId plain = entity(0);
  EXPECT_EQ(queryState(plain, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Render_QueryRenderState. Required state"));
  state.primitiveCount = 99;
  EXPECT_EQ(queryState(plain, &state), kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(logged("kyxAvatar2Render_QueryRenderState: Render component not found."));
  EXPECT_TRUE(isIdentityRecord(state));

  const kyxAvatar2EntityId rendered = entity(kyxAvatar2EntityFeature_Rendering_Prims);
  ASSERT_EQ(queryState(rendered, &state), kyxAvatar2Result_Success);
  EXPECT_EQ(state.visibleNodesVersion, 1u);
}

TEST_F(RenderExports, PrimitiveQueriesMapTheComponentsErrors) {
  start();
  const kyxAvatar2EntityId rendered = entity(kyxAvatar2EntityFeature_Rendering_Prims);
  const kyxAvatar2EntityId plain = entity(0);
  kyxAvatar2PrimitiveRenderState state{};
  const std::uint32_t indices[] = {0};
  float buffer[32];
  // The new entity has no primitives, so even index 0 is out of range (0 < 0 is false).
  EXPECT_EQ(primitiveByIndex(rendered, 0, &state), kyxAvatar2Result_IndexOutOfRange);
  EXPECT_TRUE(logged("index: 0 is not less than the number of render states: 0"));
  EXPECT_EQ(primitiveByIndex(plain, 0, &state), kyxAvatar2Result_Unsupported);
  EXPECT_EQ(primitivesByIndex(rendered, indices, &state, 1), kyxAvatar2Result_IndexOutOfRange);
  // Same arguments with a count of 0: the bad index no longer matters and the empty request
  // succeeds.
  EXPECT_EQ(primitivesByIndex(rendered, indices, &state, 0), kyxAvatar2Result_Success);
  // The pointers are checked before the entity.
  EXPECT_EQ(primitivesByIndex(12345, nullptr, &state, 1), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(primitivesByIndex(12345, indices, nullptr, 1), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required states"));
  EXPECT_EQ(skinTransforms(rendered, 1, buffer, sizeof buffer, true), kyxAvatar2Result_NotFound);
  EXPECT_EQ(morphWeights(rendered, 1, buffer, sizeof buffer), kyxAvatar2Result_NotFound);
  // Id 1 is still unknown, yet the null buffer is what gets reported, so that check comes before
  // the lookup.
  EXPECT_EQ(skinTransforms(rendered, 1, nullptr, 0, false), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(morphWeights(plain, 1, buffer, sizeof buffer), kyxAvatar2Result_Unsupported);
}

}  // namespace
