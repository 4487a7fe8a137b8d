/*
 * Checks the resource-level asset functions directly, without a running runtime: names, counts,
 * records, image data and mesh flags. The fixture loads a skinned quad with one image, and the
 * tests pass its items, or null, together with an id, because the functions judge the two
 * separately. Much of the checking is about refusals: which result comes back and whether the
 * output was reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_fixture.h"
#include "loading/asset_api/resource_api.h"

namespace {

class ResourceApiTest : public asset_api_test::AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    // The image has to be added before load, as the collection is built from what the writer holds
    // then.
    testkit::GlbWriter writer = asset_api_test::skinnedQuad();
    // A 2 x 2 RGBA picture, shown by the base colour.
    writer.addImage(png, "image/png", "skin_png");
    load(writer);
  }
  // A valid 1 x 1 PNG is enough: the image item keeps the encoded bytes.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
                                   0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89,
                                   0, 0, 0, 0x0D, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0,
                                   0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D,
                                   0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
};

TEST_F(ResourceApiTest, NamesFollowTheCopyRule) {
  char buffer[16];
  const auto id = static_cast<kyxAvatar2ResourceId>(collection->assetId());
  ASSERT_EQ(asset_api::getResourceName(collection.get(), id, buffer, sizeof buffer), kyxAvatar2Result_Success);
  // The name takes 11 bytes with its terminator, so it fits the 16 of the buffer. A size of 1
  // cannot hold it and is refused, with BadParameter and not BufferTooSmall.
  EXPECT_STREQ(buffer, "avatar.glb");
  EXPECT_EQ(asset_api::getResourceName(collection.get(), id, buffer, 1), kyxAvatar2Result_BadParameter);
  // Id 0 is refused even though a valid collection is passed, and a null collection is refused
  // even with a non-zero id.
  EXPECT_EQ(asset_api::getResourceName(collection.get(), 0, buffer, sizeof buffer), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(asset_api::getResourceName(nullptr, 9, buffer, sizeof buffer), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(asset_api::getItemName(primitive.get(), 1, buffer, sizeof buffer), kyxAvatar2Result_Success);
  EXPECT_STREQ(buffer, "Body,0");
  EXPECT_EQ(asset_api::getItemName(nullptr, 1, buffer, sizeof buffer), kyxAvatar2Result_BadParameter);
}

TEST_F(ResourceApiTest, CountsAndRecords) {
  const auto id = static_cast<kyxAvatar2ResourceId>(collection->assetId());
  std::int32_t count = -1;
  ASSERT_EQ(asset_api::getPrimitiveCount(collection.get(), id, false, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(asset_api::getPrimitiveCount(collection.get(), 0, false, &count), kyxAvatar2Result_BadParameter);
  // count was 1 before the refused call, so 0 shows that the output is reset on failure too.
  EXPECT_EQ(count, 0);
  // Without a collection the third argument decides the answer: Success with true, NotFound with
  // false.
  EXPECT_EQ(asset_api::getPrimitiveCount(nullptr, 5, true, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(asset_api::getPrimitiveCount(nullptr, 5, false, &count), kyxAvatar2Result_NotFound);
  ASSERT_EQ(asset_api::getImageCount(collection.get(), id, false, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 1);

  kyxAvatar2PrimitiveInfo info{};
  ASSERT_EQ(asset_api::getPrimitiveByIndex(collection.get(), id, 0, &info), kyxAvatar2Result_Success);
  EXPECT_EQ(info.id, primitive->assetId());
  EXPECT_EQ(info.vertexBufferId, vertexBuffer->assetId());
  EXPECT_NE(info.morphTargetBufferId, 0u);
  // The quad is two triangles, hence 6 indices.
  EXPECT_EQ(info.indexCount, 6u);
  EXPECT_EQ(info.jointCount, 2u);
  // One past the end, and a negative index read as a large one.
  for (std::uint32_t index : {1u, 0xFFFFFFFFu}) {
    // Set to 9 on each pass, so that the 0 expected below proves the refused call cleared the
    // record.
    info.indexCount = 9;
    EXPECT_EQ(asset_api::getPrimitiveByIndex(collection.get(), id, index, &info), kyxAvatar2Result_NotFound);
    EXPECT_EQ(info.indexCount, 0u);
  }
}

TEST_F(ResourceApiTest, ImageDataAndRelease) {
  const auto id = static_cast<kyxAvatar2ResourceId>(collection->assetId());
  kyxAvatar2ImageInfo info{};
  ASSERT_EQ(asset_api::getImageByIndex(collection.get(), id, 0, &info), kyxAvatar2Result_Success);
  // Also protects the dataSize - 1 below, which would wrap round to a huge size if dataSize were
  // 0.
  ASSERT_GT(info.dataSize, 0u);
  std::vector<std::uint8_t> pixels(info.dataSize);
  EXPECT_EQ(asset_api::getImageData(collection.get(), id, 0, pixels.data(), info.dataSize - 1),
            kyxAvatar2Result_BufferTooSmall);
  ASSERT_EQ(asset_api::getImageData(collection.get(), id, 0, pixels.data(), info.dataSize), kyxAvatar2Result_Success);
  // The model holds one image, so index 1 is the first past the end.
  EXPECT_EQ(asset_api::getImageData(collection.get(), id, 1, pixels.data(), info.dataSize), kyxAvatar2Result_NotFound);
  collection->releaseSourceData();
  // info still holds the size from before the release, so the buffer is large enough and only the
  // missing data can be the reason for refusal.
  EXPECT_EQ(asset_api::getImageData(collection.get(), id, 0, pixels.data(), info.dataSize),
            kyxAvatar2Result_DataNotAvailable);
  // The image record outlives its data: the lookup still succeeds, but reports a size of 0.
  ASSERT_EQ(asset_api::getImageByIndex(collection.get(), id, 0, &info), kyxAvatar2Result_Success);
  EXPECT_EQ(info.dataSize, 0u);
}

TEST_F(ResourceApiTest, MeshFlags) {
  // A start value other than 0 and 3, so the next check cannot pass on an untouched output.
  std::uint32_t flags = 7;
  ASSERT_EQ(asset_api::getMeshFlag(asset_api::MeshFlag::View, primitive.get(), 1, &flags), kyxAvatar2Result_Success);
  EXPECT_EQ(flags, 0x3u);
  // A valid primitive does not make up for id 0, and the flags, 3 from the call before, are reset
  // to 0.
  EXPECT_EQ(asset_api::getMeshFlag(asset_api::MeshFlag::Lod, primitive.get(), 0, &flags),
            kyxAvatar2Result_BadParameter);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(asset_api::getMeshFlag(asset_api::MeshFlag::Quality, nullptr, 0, &flags), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(asset_api::getMeshFlag(asset_api::MeshFlag::SubMeshInclusion, primitive.get(), 1, &flags),
            kyxAvatar2Result_Success);
  // 0x20A is 0x200 + 0x8 + 0x2, one bit for each of the three sub-meshes.
  EXPECT_EQ(flags, 0x20Au);  // headwear, body and hair
}

}  // namespace
