/*
 * Loads built-in assets by id through the library's exported C functions and checks what the asset
 * getters answer for a mesh, a texture and a material. The fixture resolves the getters on top of
 * those of its base and starts the runtime, so a test can begin a load at once. A load begins with
 * an id and ends as a popped message, from which the asset pointer is read and handed to the
 * getters. A getter that does not fit the asset's kind must answer an empty value, which the two
 * expectNot helpers check in bulk.
 */
#include <gtest/gtest.h>

#include <string>

#include "avatar1_library.h"
#include "builtin_content.h"

namespace avatar1_test {
namespace {

class AssetApi : public Avatar1Library {
 protected:
  void SetUp() override {
    // Must run first: it resolves initialize, called at the end of this method, which is null
    // until then.
    Avatar1Library::SetUp();
    // The type comes from the header's declaration but the name is a plain string, so the compiler
    // does not notice when the two differ; change both together.
    GetType = exported<decltype(&kyxAvatarAsset_GetType)>("kyxAvatarAsset_GetType");
    GetMeshData = exported<decltype(&kyxAvatarAsset_GetMeshData)>("kyxAvatarAsset_GetMeshData");
    GetCombinedMeshData = exported<decltype(&kyxAvatarAsset_GetCombinedMeshData)>("kyxAvatarAsset_GetCombinedMeshData");
    GetCombinedMeshIDs = exported<decltype(&kyxAvatarAsset_GetCombinedMeshIDs)>("kyxAvatarAsset_GetCombinedMeshIDs");
    GetAvatar = exported<decltype(&kyxAvatarAsset_GetAvatar)>("kyxAvatarAsset_GetAvatar");
    GetTextureData = exported<decltype(&kyxAvatarAsset_GetTextureData)>("kyxAvatarAsset_GetTextureData");
    GetMaterialData = exported<decltype(&kyxAvatarAsset_GetMaterialData)>("kyxAvatarAsset_GetMaterialData");
    GetPBSMaterialData = exported<decltype(&kyxAvatarAsset_GetPBSMaterialData)>("kyxAvatarAsset_GetPBSMaterialData");
    GetMeshBlendShapeCount = exported<decltype(&kyxAvatarAsset_GetMeshBlendShapeCount)>("kyxAvatarAsset_GetMeshBlendShapeCount");
    GetMeshBlendShapeName = exported<decltype(&kyxAvatarAsset_GetMeshBlendShapeName)>("kyxAvatarAsset_GetMeshBlendShapeName");
    GetMeshBlendShapeVertices = exported<decltype(&kyxAvatarAsset_GetMeshBlendShapeVertices)>("kyxAvatarAsset_GetMeshBlendShapeVertices");
    GetSubmeshCount = exported<decltype(&kyxAvatarAsset_GetSubmeshCount)>("kyxAvatarAsset_GetSubmeshCount");
    GetSubmeshLastIndex = exported<decltype(&kyxAvatarAsset_GetSubmeshLastIndex)>("kyxAvatarAsset_GetSubmeshLastIndex");
    GetMeshLevelOfDetail = exported<decltype(&kyxAvatarAsset_GetMeshLevelOfDetail)>("kyxAvatarAsset_GetMeshLevelOfDetail");
    initialize("app");
  }

  // Loads one asset and answers its message, for the caller to free.
  AvatarMessage* load(std::uint64_t id) {
    // Takes the first message that arrives as the answer, so no other load may be under way and no
    // message may be left in the queue.
    beginLoading(id);
    std::vector<AvatarMessage*> loads = popLoads(1);
    EXPECT_EQ(loads.size(), 1u);
    // EXPECT records a failure and goes on, and ASSERT cannot be used in a function that returns a
    // value, so this return keeps loads[0] from being read in an empty vector. Callers check for
    // null.
    if (loads.empty()) return nullptr;
    EXPECT_EQ(getType(loads[0]), static_cast<std::uint32_t>(AvatarMessageType_AssetLoaded));
    // The accessor for the other kind of message must answer null here.
    EXPECT_EQ(getSpecification(loads[0]), nullptr);
    EXPECT_EQ(getAssetLoaded(loads[0])->assetID, id);
    // Expected for whatever is loaded through this helper, even an id whose asset comes back null.
    EXPECT_EQ(getAssetLoaded(loads[0])->levelOfDetail, 5);
    return loads[0];
  }

  // These stay null until SetUp has resolved them. decltype does not evaluate its operand, so
  // naming the functions here calls nothing.
  decltype(&kyxAvatarAsset_GetType) GetType = nullptr;
  decltype(&kyxAvatarAsset_GetMeshData) GetMeshData = nullptr;
  decltype(&kyxAvatarAsset_GetCombinedMeshData) GetCombinedMeshData = nullptr;
  decltype(&kyxAvatarAsset_GetCombinedMeshIDs) GetCombinedMeshIDs = nullptr;
  decltype(&kyxAvatarAsset_GetAvatar) GetAvatar = nullptr;
  decltype(&kyxAvatarAsset_GetTextureData) GetTextureData = nullptr;
  decltype(&kyxAvatarAsset_GetMaterialData) GetMaterialData = nullptr;
  decltype(&kyxAvatarAsset_GetPBSMaterialData) GetPBSMaterialData = nullptr;
  decltype(&kyxAvatarAsset_GetMeshBlendShapeCount) GetMeshBlendShapeCount = nullptr;
  decltype(&kyxAvatarAsset_GetMeshBlendShapeName) GetMeshBlendShapeName = nullptr;
  decltype(&kyxAvatarAsset_GetMeshBlendShapeVertices) GetMeshBlendShapeVertices = nullptr;
  decltype(&kyxAvatarAsset_GetSubmeshCount) GetSubmeshCount = nullptr;
  decltype(&kyxAvatarAsset_GetSubmeshLastIndex) GetSubmeshLastIndex = nullptr;
  decltype(&kyxAvatarAsset_GetMeshLevelOfDetail) GetMeshLevelOfDetail = nullptr;

  // Every getter of another kind answers null, 0 or 5.
  void expectNotMesh(const AvatarAsset* asset) {
    EXPECT_EQ(GetMeshData(asset), nullptr);
    EXPECT_EQ(GetMeshBlendShapeCount(asset), 0u);
    EXPECT_EQ(GetMeshBlendShapeName(asset, 0), nullptr);
    EXPECT_EQ(GetMeshBlendShapeVertices(asset), nullptr);
    EXPECT_EQ(GetSubmeshCount(asset), 0u);
    EXPECT_EQ(GetSubmeshLastIndex(asset, 0), 0u);
    // The real mesh in LoadsABuiltinMesh answers 5 as well, so this value alone does not tell a
    // mesh from another asset.
    EXPECT_EQ(GetMeshLevelOfDetail(asset), 5);
  }
  void expectNotCombined(const AvatarAsset* asset) {
    // Starts at a value the getter would not leave by chance: the 0 below proves that the count is
    // written even when the result is null.
    std::uint32_t count = 99;
    EXPECT_EQ(GetCombinedMeshIDs(asset, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GetCombinedMeshData(asset), nullptr);
    EXPECT_EQ(GetAvatar(asset), nullptr);
  }
};

TEST_F(AssetApi, LoadsABuiltinMesh) {
  AvatarMessage* message = load(avatar1_files::builtinAssetId("Builtins/Meshes/expressive_body.mesh"));
  ASSERT_NE(message, nullptr);
  const AvatarAsset* asset = getAssetLoaded(message)->asset;
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(GetType(asset), AvatarAssetType_Mesh);
  const AvatarMeshData* mesh = GetMeshData(asset);
  ASSERT_NE(mesh, nullptr);
  // 120 vertices and, below, 180 indices, the totals that the submesh bounds further down are
  // measured against.
  EXPECT_EQ(mesh->vertexCount, 5u * 24);
  EXPECT_EQ(mesh->indexCount, 5u * 36);
  EXPECT_EQ(mesh->bindPose.jointCount, 5u);
  // Joints count from zero, so index 4 is the last of the five.
  EXPECT_STREQ(mesh->bindPose.jointNames[4], "head_JNT");
  EXPECT_EQ(GetMeshBlendShapeCount(asset), 3u);
  EXPECT_STREQ(GetMeshBlendShapeName(asset, 1), "blink_r");
  EXPECT_NE(GetMeshBlendShapeVertices(asset), nullptr);
  EXPECT_EQ(GetSubmeshCount(asset), 2u);
  // A submesh's last index is an exclusive end: the first submesh covers indices 0 to 143 and ends
  // at 144, the second covers 144 to 179 and ends at 180, which equals indexCount.
  EXPECT_EQ(GetSubmeshLastIndex(asset, 0), 4u * 36);
  EXPECT_EQ(GetSubmeshLastIndex(asset, 1), 5u * 36);
  EXPECT_EQ(GetMeshLevelOfDetail(asset), 5);
  // A single mesh is not a combined one, so the combined getters answer null and a count of 0
  // although GetMeshData succeeds.
  expectNotCombined(asset);
  EXPECT_EQ(GetTextureData(asset), nullptr);
  EXPECT_EQ(GetMaterialData(asset), nullptr);
  EXPECT_EQ(GetPBSMaterialData(asset), nullptr);
  // The asset was reached through the message, so the message is freed only after the last check
  // on it.
  freeMessage(message);
}

TEST_F(AssetApi, LoadsABuiltinTextureAndMaterial) {
  AvatarMessage* texture = load(avatar1_files::builtinAssetId("Builtins/Textures/hand_fade.tex"));
  // Begins only after the texture's message has been popped, so the two loads cannot take each
  // other's message.
  AvatarMessage* material = load(8562977343667106892ull);
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(material, nullptr);

  const AvatarAsset* textureAsset = getAssetLoaded(texture)->asset;
  EXPECT_EQ(GetType(textureAsset), AvatarAssetType_Texture);
  const AvatarTextureData* data = GetTextureData(textureAsset);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->sizeX, 2u);
  EXPECT_EQ(data->sizeY, 2u);
  // 2 x 2 texels in 16 bytes make four bytes a texel, so textureData[3] below is the last byte of
  // the first texel.
  EXPECT_EQ(data->textureDataSize, 16u);
  EXPECT_EQ(data->textureData[3], 255u);
  expectNotMesh(textureAsset);
  expectNotCombined(textureAsset);
  EXPECT_EQ(GetMaterialData(textureAsset), nullptr);

  const AvatarAsset* materialAsset = getAssetLoaded(material)->asset;
  EXPECT_EQ(GetType(materialAsset), AvatarAssetType_Material);
  const AvatarMaterialData* layered = GetMaterialData(materialAsset);
  ASSERT_NE(layered, nullptr);
  EXPECT_EQ(layered->layerCount, 1u);
  EXPECT_FLOAT_EQ(layered->baseColor.w, 0.5f);
  expectNotMesh(materialAsset);
  // A material answers through one of the two material getters: this one has layered data, so the
  // PBS getter gives null.
  EXPECT_EQ(GetPBSMaterialData(materialAsset), nullptr);
  EXPECT_EQ(GetTextureData(materialAsset), nullptr);
  freeMessage(texture);
  freeMessage(material);
}

// A load that finds nothing still produces a message with the requested id, so a host that counts
// its loads is not left waiting. The checks in load hold for it too; only the asset pointer is
// null.
TEST_F(AssetApi, AnIdTheArchiveLacksArrivesWithANullAsset) {
  AvatarMessage* message = load(8887429529558987532ull);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(getAssetLoaded(message)->assetID, 8887429529558987532ull);
  EXPECT_EQ(getAssetLoaded(message)->asset, nullptr);
  // Null is a valid argument here, so a host may ask for the type before it checks the pointer.
  EXPECT_EQ(GetType(nullptr), AvatarAssetType_Invalid);
  freeMessage(message);
  freeMessage(nullptr);
}

TEST_F(AssetApi, ShutdownFreesWhatTheHostNeverPopped) {
  beginLoading(avatar1_files::builtinAssetId("Builtins/Meshes/base_cone.mesh"));
  // Nothing is popped before this, so the load may be finished or still under way when the runtime
  // stops. TearDown calls shutdown once more, so a second call must be harmless.
  shutdown();
  EXPECT_EQ(pop(), nullptr);
}

}  // namespace
}  // namespace avatar1_test
