/*
 * Drives the kyxAvatar2 C exports the way a host does: ids go in, result codes come back and
 * values arrive through out pointers. The fixture starts the system, loads a GLB built in memory
 * and registers the collection with the running asset manager, so the collection's asset id
 * becomes the resource id that leads to primitive, vertex buffer and morph target ids. One test
 * walks that chain up to the release of the resource, one checks the request queries and their
 * thread rule, and the last calls exports with no system running.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "asset_fixture.h"
#include "../../support/initialize_info.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_AssetMaterial.h"
#include "kyxAvatar2/kyxAvatar2_AssetMorphTarget.h"
#include "kyxAvatar2/kyxAvatar2_AssetVertexBuffer.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "loading/asset_manager.h"

namespace {

// The exports over a running system whose asset manager holds the skinned quad.
class AssetExports : public asset_api_test::AssetFixture {
 protected:
  // The system has to run before manager() can reach the context, and the collection has to be
  // loaded before it can be registered and its id taken.
  void SetUp() override {
    AssetFixture::SetUp();
    const kyxAvatar2InitializeInfo info = test_support::initializeInfo(0);
    ASSERT_EQ(kyxAvatar2_Initialize(&info), kyxAvatar2Result_Success);
    load(asset_api_test::skinnedQuad());
    manager().onAssetLoaded("avatar.glb", collection, kyxAvatar2Entity_DefaultLoadSettings());
    resource = static_cast<kyxAvatar2ResourceId>(collection->assetId());
  }
  // Undoes SetUp in reverse: the system stops before the base fixture releases the default
  // material.
  void TearDown() override {
    kyxAvatar2_Shutdown();
    AssetFixture::TearDown();
  }
  static loading::IAssetManager& manager() { return avatarSystem::getContext()->getFacet<loading::IAssetManager>(); }
  kyxAvatar2ResourceId resource = 0;
};

TEST_F(AssetExports, HostReadsTheResourceThroughItsIds) {
  int32_t count = 0;
  ASSERT_EQ(kyxAvatar2Asset_GetPrimitiveCount(resource, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 1);
  kyxAvatar2PrimitiveInfo info{};
  ASSERT_EQ(kyxAvatar2Asset_GetPrimitiveByIndex(resource, 0, &info), kyxAvatar2Result_Success);
  char name[16];
  ASSERT_EQ(kyxAvatar2Asset_GetPrimitiveName(info.id, name, sizeof name), kyxAvatar2Result_Success);
  EXPECT_STREQ(name, "Body,0");

  uint32_t vertices = 0;
  ASSERT_EQ(kyxAvatar2VertexBuffer_GetVertexCount(info.vertexBufferId, &vertices), kyxAvatar2Result_Success);
  EXPECT_EQ(vertices, 4u);
  std::vector<kyxAvatar2Vector3f> positions(vertices);
  // The size is in bytes: three 4-byte floats per position, so 4 vertices need 48.
  EXPECT_EQ(kyxAvatar2VertexBuffer_GetPositions(info.vertexBufferId, positions.data(), vertices * 12, 0),
            kyxAvatar2Result_Success);
  // A primitive id is no vertex buffer id.
  EXPECT_EQ(kyxAvatar2VertexBuffer_GetPositions(info.id, positions.data(), vertices * 12, 0), kyxAvatar2Result_NotFound);
  // Starts at 9 so that the expected index 0 can only come from the call.
  uint32_t morph = 9;
  EXPECT_EQ(kyxAvatar2MorphTarget_GetByName(info.morphTargetBufferId, "smile", &morph), kyxAvatar2Result_Success);
  EXPECT_EQ(morph, 0u);
  // All three sub-meshes count, including the one whose vertex range runs past the end.
  uint32_t subMeshes = 0;
  EXPECT_EQ(kyxAvatar2Primitive_GetSubMeshCount(info.id, &subMeshes), kyxAvatar2Result_Success);
  EXPECT_EQ(subMeshes, 3u);

  EXPECT_EQ(kyxAvatar2Asset_ResourceReadyToRender(resource), kyxAvatar2Result_Success);
  EXPECT_TRUE(collection->isReadyToRender());
  // Release drops the data but not the id: the same vertex buffer query that succeeded above now
  // answers DataNotAvailable, not NotFound. Everything that reads data therefore has to come
  // before this call.
  EXPECT_EQ(kyxAvatar2Asset_ReleaseResource(resource), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2VertexBuffer_GetPositions(info.vertexBufferId, positions.data(), vertices * 12, 0),
            kyxAvatar2Result_DataNotAvailable);
  // An id that was never handed out is NotFound, while 0 is refused as a bad argument.
  EXPECT_EQ(kyxAvatar2Asset_ReleaseResource(resource + 1000), kyxAvatar2Result_NotFound);
  EXPECT_EQ(kyxAvatar2Asset_ReleaseResource(0), kyxAvatar2Result_BadParameter);
}

TEST_F(AssetExports, RequestQueriesAnswerFromTheMainThreadOnly) {
  // Start-up loads the manifests; a few frames finish them.
  for (int frame = 0; frame < 20 && kyxAvatar2Asset_GetNumberOutstandingAssets() != 0; ++frame) {
    // Runs tasks until the result is neither Success nor Pending, then lets one frame pass. The
    // outer loop stops as soon as nothing is outstanding, or after 20 frames.
    for (kyxAvatar2Result ran = kyxAvatar2_RunTask();
         ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending; ran = kyxAvatar2_RunTask()) {
    }
    kyxAvatar2_Update(0.0f);
  }
  EXPECT_EQ(kyxAvatar2Asset_GetNumberOutstandingAssets(), 0);
  EXPECT_EQ(kyxAvatar2Asset_GetEntityPendingCount(12345), kyxAvatar2Result_InvalidEntity);
  kyxAvatar2LoadRequestInfo info{};
  // The failed lookup still writes the record: info started as zeros, yet state and
  // httpResponseCode hold the largest 32-bit and 64-bit signed values afterwards.
  EXPECT_EQ(kyxAvatar2Asset_GetLoadRequestInfo(77, &info), kyxAvatar2Result_NotFound);
  EXPECT_EQ(info.state, 2147483647);
  EXPECT_EQ(info.httpResponseCode, 9223372036854775807);
  EXPECT_EQ(kyxAvatar2Asset_GetLoadRequestInfo(0, &info), kyxAvatar2Result_BadParameter);
  int32_t fromWorker = 0;
  // This export returns either a count or a result code in the same integer, so the refusal shows
  // up as the value itself. The join makes fromWorker readable here without a race.
  std::thread([&] { fromWorker = kyxAvatar2Asset_GetNumberOutstandingAssets(); }).join();
  EXPECT_EQ(fromWorker, kyxAvatar2Result_InvalidThread);
  // The item queries run on any thread.
  int32_t count = 0;
  // Starts as Unknown so that Success must have been written by the worker.
  kyxAvatar2Result result = kyxAvatar2Result_Unknown;
  std::thread([&] { result = kyxAvatar2Asset_GetPrimitiveCount(resource, &count); }).join();
  EXPECT_EQ(result, kyxAvatar2Result_Success);
  EXPECT_EQ(count, 1);
}

// Uses no fixture, so nothing initializes the system here. When other tests ran earlier in the
// same process, this relies on their TearDown having shut it down.
TEST(AssetExportsBeforeStart, AnswerNotInitialized) {
  EXPECT_EQ(kyxAvatar2Asset_GetNumberOutstandingAssets(), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(kyxAvatar2Asset_GetEntityPendingCount(1), kyxAvatar2Result_NotInitialized);
  uint32_t count = 0;
  EXPECT_EQ(kyxAvatar2VertexBuffer_GetVertexCount(1, &count), kyxAvatar2Result_NotInitialized);
  uint32_t flags = 0;
  EXPECT_EQ(kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView({"body", 4}, &flags), kyxAvatar2Result_NotInitialized);
}

}  // namespace
