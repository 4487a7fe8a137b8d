/*
 * Checks KTX2 images at two depths. The first tests write a GLB around one made-up container, load
 * it as an item collection through build, and read the resulting item's format, level count and
 * bytes, or expect a null collection where the load must fail. The Ktx2Levels tests call the
 * readers directly on raw bytes: readKtx2Header runs first and fills the image that readKtx2Levels
 * then takes, so a level check means something only after its header was accepted. The last test
 * covers how a texture picks its image index.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "assets/images/gltf_image_item.h"
#include "assets/gltf/gltf_item_collection.h"
#include "assets/images/gltf_ktx2.h"
#include "assets/gltf/gltf_material_item.h"
#include "gltf_fixtures.h"
#include "assets/image_item.h"
#include "built_paths.h"

namespace {

// Loads the writer's GLB and returns null when the load is refused. The default budget of -1
// becomes 4294967295 in the unsigned setting, more than these images can reach.
std::shared_ptr<asset::GltfItemCollection> build(const testkit::GlbWriter& writer, asset::AssetIdCounter& ids,
                                                 std::int32_t budget = -1) {
  loading::LoadInfo settings;
  settings.loadSettings.maxTextureMemoryBytes = static_cast<std::uint32_t>(budget);
  const auto bytes = writer.bytes();
  return asset::loadGltfItemCollection("ktx2.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids, settings);
}

// Gives null unless the collection holds exactly one image, so a caller's null check also catches
// a missing or doubled item.
std::shared_ptr<asset::GltfImageItem> onlyImage(const asset::GltfItemCollection& collection) {
  const auto& images = collection.getItemsOfType<asset::ImageItem>();
  return images.size() == 1 ? std::static_pointer_cast<asset::GltfImageItem>(images[0]) : nullptr;
}

TEST(Ktx2Images, Bc7LevelsReachTheHostFromTheBaseLevelDown) {
  asset::AssetIdCounter ids;
  testkit::GlbWriter writer;
  writer.addImage(gltf_test::ktx2Container(145, 8, 8, 4), "image/ktx2", "image0");
  auto collection = build(writer, ids);
  ASSERT_NE(collection, nullptr);
  auto image = onlyImage(*collection);
  ASSERT_NE(image, nullptr);
  asset::ImageInfo info{};
  image->getInfo(info);
  EXPECT_EQ(info.format, 0xAA33790Du);
  EXPECT_EQ(info.mipCount, 4u);
  // 8x8 texels are four 4x4 blocks of 16 bytes, 64 in all; the 4x4, 2x2 and 1x1 levels still take
  // one whole block each, which makes 112.
  EXPECT_EQ(info.dataSize, 64u + 16 + 16 + 16);
  EXPECT_EQ(image->name(), "image0.ktx2");
  std::vector<std::uint8_t> levels(info.dataSize);
  ASSERT_TRUE(image->copyData(levels.data(), info.dataSize).isOk());
  EXPECT_EQ(levels[0], 1);    // level 0 first
  EXPECT_EQ(levels[64], 2);   // then level 1
  // Byte 111 is the last of the 112. The container stores its smallest level first, so these three
  // bytes also show that the copy reverses the stored order.
  EXPECT_EQ(levels[111], 4);  // the smallest last

  // A budget met at base level 1: 16 + 16 + 16 bytes.
  auto budgeted = build(writer, ids, 50);
  // All four levels need 112 bytes, over the budget of 50; without level 0 the rest needs 48 and
  // fits, so the item starts at the 4x4 level.
  ASSERT_NE(budgeted, nullptr);
  auto reduced = onlyImage(*budgeted);
  reduced->getInfo(info);
  EXPECT_EQ(reduced->baseLevel(), 1u);
  EXPECT_EQ(info.width, 4u);
  EXPECT_EQ(info.mipCount, 3u);
  EXPECT_EQ(info.dataSize, 48u);
  EXPECT_EQ(build(writer, ids, 15), nullptr);  // even the last level alone is 16 bytes
}

TEST(Ktx2Images, Bc5ImagesBecomeItemsWithTwoComponents) {
  asset::AssetIdCounter ids;
  testkit::GlbWriter writer;
  writer.addImage(gltf_test::ktx2Container(141, 4, 4, 1), "image/ktx2", "image0");
  auto collection = build(writer, ids);
  ASSERT_NE(collection, nullptr);
  auto image = onlyImage(*collection);
  ASSERT_NE(image, nullptr);
  // The format differs from the one expected for BC7 above, so the two-component image keeps a
  // host format of its own.
  EXPECT_EQ(image->hostFormat(), 0xCEE1CF1Au);
}

struct RefusedCase {
  const char* name;
  std::uint32_t vkFormat;
};

class RefusedFormats : public ::testing::TestWithParam<RefusedCase> {};

// A refused format fails the whole load rather than leaving out the image, hence the null
// collection.
TEST_P(RefusedFormats, FailTheLoad) {
  asset::AssetIdCounter ids;
  testkit::GlbWriter writer;
  writer.addImage(gltf_test::ktx2Container(GetParam().vkFormat, 4, 4, 1), "image/ktx2", "image0");
  EXPECT_EQ(build(writer, ids), nullptr);
}

// 146 and 157 are the sRGB BC7 and unsigned ASTC 4 x 4 forms.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedFormats,
                         ::testing::Values(RefusedCase{"bc7Srgb", 146}, RefusedCase{"astcUnsigned", 157}),
                         [](const auto& info) { return std::string(info.param.name); });

// UASTC (vkFormat 0) is transcoded as the collection loads: its image is a BC7 item.
TEST(Ktx2Images, UastcImagesBecomeBc7Items) {
  asset::AssetIdCounter ids;
  testkit::GlbWriter writer;
  writer.addImage(gltf_test::ktx2Container(0, 8, 8, 2), "image/ktx2", "image0");
  auto collection = build(writer, ids);
  ASSERT_NE(collection, nullptr);
  auto image = onlyImage(*collection);
  ASSERT_NE(image, nullptr);
  asset::ImageInfo info{};
  image->getInfo(info);
  EXPECT_EQ(info.format, 0xAA33790Du);
  EXPECT_EQ(info.mipCount, 2u);
  // UASTC and BC7 both spend 16 bytes on a 4x4 block, so the sizes are those of the source levels:
  // 64 for 8x8 and 16 for 4x4.
  EXPECT_EQ(info.dataSize, 64u + 16);
}

TEST(Ktx2Levels, HeaderReadsFormatMipsAndCubeMaps) {
  tinygltf::Image image;
  std::string error;
  auto cube = gltf_test::ktx2Container(145, 8, 8, 2, 6);
  ASSERT_TRUE(images::readKtx2Header(cube.data(), cube.size(), image, error)) << error;
  std::vector<images::Ktx2SubImage> subImages;
  ASSERT_TRUE(images::readKtx2Levels(image, cube.data(), cube.size(), subImages));
  // Two levels of six faces give 12 entries. The second entry is face 1, so the faces of a level
  // are listed before the next level begins.
  EXPECT_EQ(subImages.size(), 12u);
  EXPECT_EQ(subImages[1].face, 1);

  const auto unknown = gltf_test::ktx2Container(146, 4, 4, 1);
  EXPECT_FALSE(images::readKtx2Header(unknown.data(), unknown.size(), image, error));
  EXPECT_NE(error.find("unpackKTX2: unhandled KTX2 header vkFormat 146\n"), std::string::npos);
  std::string shortError;
  // 79 bytes is one short of the fixed 80-byte start of a KTX2 file. The fresh string lets the
  // message be compared whole.
  EXPECT_FALSE(images::readKtx2Header(unknown.data(), 79, image, shortError));
  EXPECT_EQ(shortError, "unpackKTX2: invalid header\n");
}

// One face or six: the 96-byte container (found by the KTX2 fuzz target) declares about
// 1.7 billion empty faces, which were listed one by one.
TEST(Ktx2Levels, FaceCountsOtherThanOneOrSixAreRefused) {
  tinygltf::Image image;
  std::string error;
  std::vector<images::Ktx2SubImage> subImages;
  const auto pair = gltf_test::ktx2Container(145, 8, 8, 1, 2);
  // The header reader accepts two faces; the refusal comes only from the level reader.
  ASSERT_TRUE(images::readKtx2Header(pair.data(), pair.size(), image, error)) << error;
  EXPECT_FALSE(images::readKtx2Levels(image, pair.data(), pair.size(), subImages));

  std::ifstream file(testkit::builtPath(IMAGE_FUZZ_FINDINGS "/billions_of_faces.ktx2"), std::ios::binary);
  const std::vector<std::uint8_t> found{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A file that fails to open reads as empty, so the size check keeps a missing finding from
  // passing as a refusal.
  ASSERT_EQ(found.size(), 96u);
  tinygltf::Image foundImage;
  ASSERT_TRUE(images::readKtx2Header(found.data(), found.size(), foundImage, error)) << error;
  EXPECT_FALSE(images::readKtx2Levels(foundImage, found.data(), found.size(), subImages));
  // The list went through both refused calls and must hold no entries from either.
  EXPECT_TRUE(subImages.empty());
}

TEST(Ktx2Levels, LevelsMustFillTheDataExactly) {
  tinygltf::Image image;
  std::string error;
  auto container = gltf_test::ktx2Container(145, 8, 8, 2);
  ASSERT_TRUE(images::readKtx2Header(container.data(), container.size(), image, error));
  std::vector<images::Ktx2SubImage> subImages;
  ASSERT_TRUE(images::readKtx2Levels(image, container.data(), container.size(), subImages));

  // One byte more than the levels account for is enough for a refusal.
  auto trailing = container;
  trailing.push_back(0);
  EXPECT_FALSE(images::readKtx2Levels(image, trailing.data(), trailing.size(), subImages));

  // A level offset near the top of the 64-bit range must not wrap around.
  auto wrapped = container;
  // This is 2^64 - 9. Adding level 0's 64 bytes in 64 bits would wrap to 55, which lies inside the
  // file, so a plain check of offset plus length would pass. Byte 80 is where the level index
  // starts, with level 0's offset.
  const std::uint64_t huge = ~std::uint64_t{0} - 8;
  std::memcpy(wrapped.data() + 80, &huge, 8);
  EXPECT_FALSE(images::readKtx2Levels(image, wrapped.data(), wrapped.size(), subImages));
}

TEST(Ktx2Textures, TheExtensionSourceWins) {
  tinygltf::Texture texture;
  texture.source = 1;
  // Without the extension the texture's own source is used; once the extension names image 3, that
  // index replaces 1.
  EXPECT_EQ(gltf::textureImageSource(texture), 1);
  tinygltf::Value::Object extension;
  extension["source"] = tinygltf::Value(3);
  texture.extensions["QVX_texture_KTX2"] = tinygltf::Value(extension);
  EXPECT_EQ(gltf::textureKtx2Source(texture), 3);
  EXPECT_EQ(gltf::textureImageSource(texture), 3);
}

}  // namespace
