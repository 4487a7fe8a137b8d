/*
 * Checks the pose and texture parsers on files that the test writers produce in memory. Pose tests
 * build a chain of joints, then vary the version, the joint count and the file length. Texture
 * tests vary the header fields and the data that follows. A refused file comes back as null in
 * both formats.
 */
#include <gtest/gtest.h>

#include "asset_files.h"
#include "formats/pose_asset.h"
#include "formats/texture_asset.h"

namespace kyxavatar {
namespace {

// Joint j gets the name "j" plus its number and parent j - 1, so joint 0 is a root with parent -1.
avatar1_files::PoseFile pose(std::uint32_t version, std::size_t joints) {
  avatar1_files::PoseFile file;
  file.version = version;
  for (std::size_t j = 0; j < joints; ++j) {
    avatar1_files::Joint joint;
    joint.name = "j" + std::to_string(j);
    joint.parent = static_cast<std::int32_t>(j) - 1;
    file.skeleton.joints.push_back(joint);
  }
  return file;
}

std::unique_ptr<AvatarPoseAsset> parse(const avatar1_files::PoseFile& file) {
  return std::unique_ptr<AvatarPoseAsset>(ParsePoseAsset(avatar1_files::writePose(file).bytes));
}

// No joints at all is valid. With 64, the checks look at index 63, the last slot, where an
// off-by-one in the limit would show.
TEST(PoseFormat, ParsesUpTo64JointsOfVersionOne) {
  std::unique_ptr<AvatarPoseAsset> empty = parse(pose(1, 0));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->pose().jointCount, 0u);
  std::unique_ptr<AvatarPoseAsset> full = parse(pose(1, 64));
  ASSERT_NE(full, nullptr);
  EXPECT_STREQ(full->pose().jointNames[63], "j63");
  EXPECT_EQ(full->pose().jointParents[63], 62);
  EXPECT_EQ(full->type(), AvatarAssetType_Pose);
}

TEST(PoseFormat, RefusesOtherVersionsTooManyJointsAndCutFiles) {
  EXPECT_EQ(parse(pose(2, 1)), nullptr);
  EXPECT_EQ(parse(pose(1, 65)), nullptr);
  const avatar1_files::Bytes whole = avatar1_files::writePose(pose(1, 3)).bytes;
  // Tries each proper prefix, from no bytes to one byte short. The whole file is not among them.
  for (std::size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_EQ(ParsePoseAsset(avatar1_files::Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))),
              nullptr)
        << cut;
}

TEST(PoseFormat, EntriesPastTheJointCountAreZero) {
  std::unique_ptr<AvatarPoseAsset> asset = parse(pose(1, 2));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->pose().jointNames[2], nullptr);
  EXPECT_EQ(asset->pose().jointParents[2], 0);
  // Unused transforms are plain zeros, so w is 0 here and not the 1 of an identity rotation.
  EXPECT_EQ(asset->pose().jointTransform[2].orientation[3], 0.0f);
}

TEST(TextureFormat, AcceptsVersionTwoWithFormatsBelowFive) {
  avatar1_files::TextureFile file;
  file.format = 4;
  file.width = 300;  // width, height and mip count are the host's to check
  file.height = 0;
  file.mipCount = 9;
  std::unique_ptr<AvatarTextureAsset> headerOnly(ParseTextureAsset(avatar1_files::writeTexture(file)));
  ASSERT_NE(headerOnly, nullptr);
  EXPECT_EQ(headerOnly->data().format, 4u);
  EXPECT_EQ(headerOnly->data().sizeX, 300u);
  EXPECT_EQ(headerOnly->data().mipCount, 9u);
  // A header with no data after it is accepted and reports size 0.
  EXPECT_EQ(headerOnly->data().textureDataSize, 0u);

  file.data = {1, 2, 3, 4, 5};
  std::unique_ptr<AvatarTextureAsset> withData(ParseTextureAsset(avatar1_files::writeTexture(file)));
  ASSERT_NE(withData, nullptr);
  // The five bytes after the header are the whole data. Their number is not held against the size,
  // format or mip count, which here promise something else.
  EXPECT_EQ(withData->data().textureDataSize, 5u);
  EXPECT_EQ(withData->data().textureData[4], 5u);
}

TEST(TextureFormat, RefusesOtherVersionsFormatsAndShortHeaders) {
  // The version keeps its default, which the test above shows to be accepted, so format 5 alone
  // causes the refusal. Format 4 still passes.
  avatar1_files::TextureFile badFormat;
  badFormat.format = 5;
  avatar1_files::TextureFile badVersion;
  badVersion.version = 1;
  EXPECT_EQ(ParseTextureAsset(avatar1_files::writeTexture(badFormat)), nullptr);
  EXPECT_EQ(ParseTextureAsset(avatar1_files::writeTexture(badVersion)), nullptr);
  avatar1_files::Bytes short19 = avatar1_files::writeTexture({});
  short19.resize(19);
  EXPECT_EQ(ParseTextureAsset(std::move(short19)), nullptr);
}

}  // namespace
}  // namespace kyxavatar
