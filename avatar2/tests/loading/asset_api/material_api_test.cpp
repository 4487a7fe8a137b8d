/*
 * Checks the calls that hand a primitive's morph targets, material, extension entries, joints and
 * sub-meshes to the host. The fixture loads one skinned quad, and most tests read known values
 * back, then repeat the call with a size one too small, an index past the end or a null object.
 * Which error comes back differs between the calls, so the exact codes are part of what is
 * checked. A separate test covers how a sub-mesh's kind is worked out from its name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "asset_fixture.h"
#include "loading/asset_api/material_api.h"
#include "loading/asset_api/morph_target_api.h"

namespace {

using asset_api::MorphDelta;

class MaterialApiTest : public asset_api_test::AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    load(asset_api_test::skinnedQuad());
    morphs = primitive->morphTargetBuffer().get();
    ASSERT_NE(morphs, nullptr);
  }
  // Borrowed from the loaded primitive and valid only as long as that lives.
  const asset::MorphTargetBufferItem* morphs = nullptr;
};

TEST_F(MaterialApiTest, MorphTargetsByExactName) {
  // Starts at 9 so that the expected 0 shows the call really wrote it.
  std::uint32_t index = 9;
  ASSERT_EQ(asset_api::findMorphTargetByName(morphs, 1, "smile", &index), kyxAvatar2Result_Success);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(asset_api::findMorphTargetByName(morphs, 1, "Smile", &index), kyxAvatar2Result_NotFound);
  gltf_test::LogCapture log;
  EXPECT_EQ(asset_api::findMorphTargetByName(morphs, 1, "", &index), kyxAvatar2Result_NotFound);
  EXPECT_NE(log.text().find("Could not find primitive's morph target from name."), std::string::npos);
  std::uint32_t count = 0;
  ASSERT_EQ(asset_api::getMorphTargetCount(morphs, 1, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 1u);
}

TEST_F(MaterialApiTest, MorphDeltaCopies) {
  float deltas[8 * 4] = {};
  // A delta is three floats, 12 bytes, so a stride of 11 would make neighbours overlap.
  EXPECT_EQ(asset_api::copyMorphDeltas(MorphDelta::Positions, morphs, 1, 0, deltas, sizeof deltas, 11),
            kyxAvatar2Result_BadParameter);
  // A stride of 0 means tightly packed: four vertices of 12 bytes fill 48. deltas[4] below is
  // therefore the y value of vertex 1, at 3 x 1 + 1.
  ASSERT_EQ(asset_api::copyMorphDeltas(MorphDelta::Positions, morphs, 1, 0, deltas, 48, 0), kyxAvatar2Result_Success);
  EXPECT_FLOAT_EQ(deltas[1], 0.1f);
  EXPECT_FLOAT_EQ(deltas[4], 0.2f);
  EXPECT_EQ(asset_api::copyMorphDeltas(MorphDelta::Positions, morphs, 1, 0, deltas, 47, 0),
            kyxAvatar2Result_BufferTooSmall);
  // A null destination of size 0 works as a query: it succeeds when the target has such deltas and
  // reports missing data when it does not, as with the normals below.
  EXPECT_EQ(asset_api::copyMorphDeltas(MorphDelta::Positions, morphs, 1, 0, nullptr, 0, 0), kyxAvatar2Result_Success);
  EXPECT_EQ(asset_api::copyMorphDeltas(MorphDelta::Normals, morphs, 1, 0, nullptr, 0, 0),
            kyxAvatar2Result_DataNotAvailable);
  // A target index past the end is a bad parameter here, whereas copyMorphTargetName calls it out
  // of range.
  EXPECT_EQ(asset_api::copyMorphDeltas(MorphDelta::Positions, morphs, 1, 1, deltas, 48, 0),
            kyxAvatar2Result_BadParameter);
  EXPECT_EQ(asset_api::copyMorphDeltas(MorphDelta::Positions, nullptr, 1, 0, deltas, 48, 0), kyxAvatar2Result_NotFound);
}

TEST_F(MaterialApiTest, MorphTargetNames) {
  char name[8];
  // The fill shows that the last byte of the buffer is cleared, beyond the terminator of the
  // shorter name.
  std::memset(name, 'x', sizeof name);
  ASSERT_EQ(asset_api::copyMorphTargetName(morphs, 1, 0, name, sizeof name), kyxAvatar2Result_Success);
  EXPECT_STREQ(name, "smile");
  EXPECT_EQ(name[7], '\0');
  EXPECT_EQ(asset_api::copyMorphTargetName(morphs, 1, 1, name, sizeof name), kyxAvatar2Result_IndexOutOfRange);
  // "smile" needs 6 bytes with its terminator, so 5 is one too few.
  EXPECT_EQ(asset_api::copyMorphTargetName(morphs, 1, 0, name, 5), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(asset_api::copyMorphTargetName(morphs, 1, 0, name, 1), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(name[0], '\0');
}

TEST_F(MaterialApiTest, TexturesAndName) {
  kyxAvatar2MaterialTexture texture{};
  ASSERT_EQ(asset_api::getMaterialTexture(primitive.get(), 1, 0, &texture), kyxAvatar2Result_Success);
  EXPECT_EQ(texture.kind, 0u);
  EXPECT_EQ(texture.factor[3], 0.5f);
  // The texture entry has a factor but no image, which is reported by a marker value and not as an
  // error.
  EXPECT_EQ(texture.image, kyxAvatar2MaterialTexture_NoImage);
  EXPECT_EQ(asset_api::getMaterialTexture(primitive.get(), 1, 1, &texture), kyxAvatar2Result_IndexOutOfRange);
  EXPECT_EQ(asset_api::getMaterialTexture(nullptr, 1, 0, &texture), kyxAvatar2Result_NotFound);
  char name[16];
  ASSERT_EQ(asset_api::getMaterialName(primitive.get(), 1, name, sizeof name), kyxAvatar2Result_Success);
  EXPECT_STREQ(name, "Body_mat");
}

TEST_F(MaterialApiTest, ExtensionNamesAndEntries) {
  std::uint32_t count = 0;
  ASSERT_EQ(asset_api::getMaterialExtensionCount(primitive.get(), 1, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 1u);
  std::uint32_t size = 0;
  // Without a name buffer the call only reports the size needed.
  ASSERT_EQ(asset_api::getMaterialExtensionName(primitive.get(), 1, 0, nullptr, &size), kyxAvatar2Result_Success);
  EXPECT_EQ(size, 9u);  // "QVX_test" and its terminator
  char name[9];
  // The size goes in as the room available and comes back changed. A refused copy sets it to 0, so
  // it has to be set again before the next try.
  size = 8;
  EXPECT_EQ(asset_api::getMaterialExtensionName(primitive.get(), 1, 0, name, &size), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(size, 0u);
  size = 9;
  ASSERT_EQ(asset_api::getMaterialExtensionName(primitive.get(), 1, 0, name, &size), kyxAvatar2Result_Success);
  EXPECT_STREQ(name, "QVX_test");
  size = 0;
  EXPECT_EQ(asset_api::getMaterialExtensionName(primitive.get(), 1, 1, nullptr, &size), kyxAvatar2Result_NotFound);

  // Entries in name order: count, strength, tint; "pair" and "label" are no entries.
  ASSERT_EQ(asset_api::getMaterialExtensionEntryCount(primitive.get(), 1, 0, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 3u);
  kyxAvatar2MaterialExtensionEntryMetaData meta{};
  ASSERT_EQ(asset_api::getMaterialExtensionEntryMetaData(primitive.get(), 1, 0, 2, &meta), kyxAvatar2Result_Success);
  EXPECT_EQ(meta.type, 3u);
  // The name size counts the terminator, so "tint" gives 5. The data size is three floats of 4
  // bytes.
  EXPECT_EQ(meta.nameSize, 5u);
  EXPECT_EQ(meta.dataSize, 12u);
  // The output is optional, so a null one only tests whether the entry exists.
  EXPECT_EQ(asset_api::getMaterialExtensionEntryMetaData(primitive.get(), 1, 0, 2, nullptr), kyxAvatar2Result_Success);
  EXPECT_EQ(asset_api::getMaterialExtensionEntryMetaData(primitive.get(), 1, 0, 3, &meta), kyxAvatar2Result_NotFound);
  // A failed lookup does not leave the old record alone: its type is overwritten with this marker.
  EXPECT_EQ(meta.type, 0x7FFFFFFFu);
  char entryName[8];
  float data[3] = {};
  EXPECT_EQ(asset_api::copyMaterialExtensionEntry(primitive.get(), 1, 0, 2, entryName, 8, data, 11),
            kyxAvatar2Result_BufferTooSmall);
  ASSERT_EQ(asset_api::copyMaterialExtensionEntry(primitive.get(), 1, 0, 2, entryName, 8, data, 12),
            kyxAvatar2Result_Success);
  EXPECT_STREQ(entryName, "tint");
  EXPECT_EQ(data[2], 3.0f);
}

TEST_F(MaterialApiTest, JointsAndSubMeshes) {
  kyxAvatar2JointInfo joints[2];
  // Each record takes 68 bytes, so two need 136 and 135 must be refused.
  EXPECT_EQ(asset_api::getJointInfo(primitive.get(), 1, joints, 2 * 68 - 1), kyxAvatar2Result_BufferTooSmall);
  ASSERT_EQ(asset_api::getJointInfo(primitive.get(), 1, joints, sizeof joints), kyxAvatar2Result_Success);
  // The second entry of the skin refers to joint 3: the position in this list is not the joint's
  // own index.
  EXPECT_EQ(joints[1].joint, 3);
  EXPECT_EQ(joints[1].inverseBindMatrix[15], 1.0f);

  std::uint32_t count = 0;
  ASSERT_EQ(asset_api::getSubMeshCount(primitive.get(), 1, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 3u);
  kyxAvatar2SubMesh subMesh{};
  ASSERT_EQ(asset_api::getSubMesh(primitive.get(), 1, 0, &subMesh), kyxAvatar2Result_Success);
  EXPECT_EQ(subMesh.indexCount, 3u);
  EXPECT_EQ(subMesh.vertexCount, 2u);
  EXPECT_EQ(subMesh.maxUVValues[0], 1.0f);
  EXPECT_EQ(asset_api::getSubMesh(primitive.get(), 1, 3, &subMesh), kyxAvatar2Result_IndexOutOfRange);
  // The sub-mesh calls answer a null primitive with a bad parameter, while getMaterialTexture
  // answers not found.
  EXPECT_EQ(asset_api::getSubMesh(nullptr, 1, 0, &subMesh), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(asset_api::getSubMeshCount(nullptr, 1, &count), kyxAvatar2Result_BadParameter);

  char name[8];
  ASSERT_EQ(asset_api::getSubMeshMaterialName(primitive.get(), 1, 1, name, sizeof name), kyxAvatar2Result_Success);
  EXPECT_STREQ(name, "Body");
  gltf_test::LogCapture log;
  // The buffer holds seven characters and a terminator. The cut name is still delivered along with
  // the error, and the failure is logged.
  EXPECT_EQ(asset_api::getSubMeshMaterialName(primitive.get(), 1, 0, name, sizeof name), kyxAvatar2Result_BufferTooSmall);
  EXPECT_STREQ(name, "Headwea");
  EXPECT_NE(log.text().find("Unable to fully copy out subMeshMaterialName with result (BufferTooSmall)"),
            std::string::npos)
      << log.text();
}

}  // namespace

namespace {

TEST(SubMeshKinds, FirstWordOfTheTableDecides) {
  // "Hair_Headwear_01" counts as headwear although hair comes first in the name, so the table's
  // order decides and not the name's. Case is ignored, a name without a match gives 0 and still
  // succeeds, and in the longest name the matching word starts only after 35 characters.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"Hair_Headwear_01", 0x200}, {"EyeBrows", 0x10},  {"l_eye_lash", 0x20}, {"Earring_L", 0x400},
      {"Glasses_eyewear", 0x1},    {"Torso_Top", 0x0}, {"BODY", 0x2},        {"a_rather_long_name_of_more_than_32_hair", 0x8},
  };
  for (const auto& [name, kind] : cases) {
    // Starts at 99 so that a kind of 0 is seen to be written.
    std::uint32_t flags = 99;
    ASSERT_EQ(asset_api::deduceSubMeshKind(name, std::strlen(name), &flags), kyxAvatar2Result_Success) << name;
    EXPECT_EQ(flags, kind) << name;
  }
  std::uint32_t flags = 99;
  EXPECT_EQ(asset_api::deduceSubMeshKind("", 0, &flags), kyxAvatar2Result_BadParameter);
  // An empty name is refused, but the output is set to 0 all the same.
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(asset_api::deduceSubMeshKind(nullptr, 4, &flags), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(asset_api::deduceSubMeshKind("body", 4, nullptr), kyxAvatar2Result_BadParameter);
}

}  // namespace
