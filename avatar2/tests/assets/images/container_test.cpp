#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/images/astc_block_writer.h"
#include "assets/images/bc7_block_writer.h"
#include "assets/images/gltf_image_format.h"
#include "assets/images/gltf_ktx2_transcode.h"
#include "assets/images/uastc_block.h"

namespace {

constexpr std::uint8_t kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32, 0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

struct Level {
  std::uint64_t offset;
  std::uint64_t length;
};

template <typename T>
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A UASTC container of byteCount bytes with the given level count and the index
// entries given (fewer entries than levels leave the rest of the index to the data).
std::vector<std::uint8_t> container(std::size_t byteCount, std::uint32_t levelCount, const std::vector<Level>& levels,
                                    std::uint32_t width = 8, std::uint32_t height = 8) {
  std::vector<std::uint8_t> bytes(byteCount, 0x5A);
  std::memcpy(bytes.data(), kIdentifier, sizeof kIdentifier);
  put<std::uint32_t>(bytes, 12, 0);
  put<std::uint32_t>(bytes, 16, 1);
  put<std::uint32_t>(bytes, 20, width);
  put<std::uint32_t>(bytes, 24, height);
  put<std::uint32_t>(bytes, 36, 1);
  put<std::uint32_t>(bytes, 40, levelCount);
  for (std::size_t r = 0; r < levels.size() && 80 + 24 * r + 24 <= byteCount; ++r) {
    put<std::uint64_t>(bytes, 80 + 24 * r, levels[r].offset);
    put<std::uint64_t>(bytes, 80 + 24 * r + 8, levels[r].length);
    put<std::uint64_t>(bytes, 80 + 24 * r + 16, levels[r].length);
  }
  return bytes;
}

// 8x8, 4 levels: 4 blocks, then 1 block each, stored from the smallest up.
std::vector<std::uint8_t> goodContainer() {
  return container(176 + 7 * 16, 4, {{176 + 3 * 16, 64}, {176 + 32, 16}, {176 + 16, 16}, {176, 16}});
}

struct BadCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::int32_t target;
  const char* message;
};

class BadContainers : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContainers, FailWithTheirMessage) {
  const BadCase& bad = GetParam();
  // An exact copy, so that a read past the end shows under the address sanitizer.
  std::vector<std::uint8_t> bytes(bad.bytes);
  tinygltf::Image image;
  std::string error;
  EXPECT_FALSE(images::transcodeKtx2(bytes.data(), bytes.size(), image, error, bad.target));
  EXPECT_EQ(error, std::string(bad.message) + "\n");
}

const std::uint64_t kHuge = ~std::uint64_t{0} - 15;

INSTANTIATE_TEST_SUITE_P(
    Transcode, BadContainers,
    ::testing::Values(BadCase{"ShortHeader", std::vector<std::uint8_t>(79, 0), images::image_format::Bc7,
                              "ktx2 transcode: not enough data to get KTX2 header"},
                      BadCase{"UnsupportedTarget", goodContainer(), images::image_format::Bc5Unsigned,
                              "ktx2 transcode: unsupported target ImageFormst: 1005"},
                      BadCase{"NoLevels", container(200, 0, {}), images::image_format::Bc7,
                              "ktx2 transcode: invalid mip count: 0"},
                      BadCase{"NegativeLevelCount", container(200, 0x80000000u, {}), images::image_format::Bc7,
                              "ktx2 transcode: invalid mip count: -2147483648"},
                      BadCase{"CutLevelIndex", container(80 + 24 * 3, 4, {{0, 0}, {0, 0}, {0, 0}}),
                              images::image_format::Astc4x4, "ktx2 transcode: not enough data to get mip info"},
                      BadCase{"HugeLevelCountIndexCut", container(4096, 0x7FFFFFFFu, {{176, 16}}),
                              images::image_format::Bc7, "ktx2 transcode: not enough data to get mip info"},
                      BadCase{"LevelZeroPastTheData", container(200, 1, {{176, 32}}), images::image_format::Bc7,
                              "ktx2 transcode: bad KTX2 mip image data size"},
                      BadCase{"LevelZeroOffsetPastTheData", container(200, 1, {{400, 0}}), images::image_format::Bc7,
                              "ktx2 transcode: bad KTX2 mip image data size"},
                      BadCase{"OffsetPlusLengthWraps", container(200, 1, {{kHuge, 32}}), images::image_format::Bc7,
                              "ktx2 transcode: bad KTX2 mip image data size"},
                      BadCase{"SmallestLevelAfterLevelZero", container(240, 2, {{176, 32}, {224, 16}}),
                              images::image_format::Bc7, "ktx2 transcode: bad KTX2 mip image data size"},
                      BadCase{"SmallestLevelPastTheData", container(240, 2, {{176, 64}, {kHuge, 16}}),
                              images::image_format::Bc7, "ktx2 transcode: bad KTX2 mip image data size"},
                      BadCase{"NotWholeBlocks", container(200, 1, {{176, 24}}), images::image_format::Bc7,
                              "ktx2 transcode: KTX2 mip image data size not divisible by block size (16)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transcode, RefusesToOverwriteAnImage) {
  const auto bytes = goodContainer();
  tinygltf::Image image;
  image.image = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(images::transcodeKtx2(bytes.data(), bytes.size(), image, error, images::image_format::Bc7));
  EXPECT_EQ(error, "ktx2 transcode: unexpectedly trying to overwrite an existing image\n");
  EXPECT_EQ(image.image, (std::vector<unsigned char>{1, 2, 3}));
}

// Random blocks: whatever the decoder makes of them, only the level data changes,
// bytes past level 0 stay zero and the header names the target.
TEST(Transcode, RandomBlocksKeepTheLayout) {
  std::mt19937 random(7);
  for (const auto target : {images::image_format::Bc7, images::image_format::Astc4x4}) {
    auto bytes = goodContainer();
    bytes.resize(bytes.size() + 16, 0x77);  // trailing bytes after level 0
    for (std::size_t i = 176; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(random());
    tinygltf::Image image;
    std::string error;
    ASSERT_TRUE(images::transcodeKtx2(bytes.data(), bytes.size(), image, error, target));
    EXPECT_EQ(error, "");
    ASSERT_EQ(image.image.size(), bytes.size());
    std::uint32_t vkFormat = 0;
    std::memcpy(&vkFormat, image.image.data() + 12, 4);
    EXPECT_EQ(vkFormat, target == images::image_format::Bc7 ? 145u : 158u);
    EXPECT_EQ(std::memcmp(image.image.data(), bytes.data(), 12), 0);
    EXPECT_EQ(std::memcmp(image.image.data() + 16, bytes.data() + 16, 176 - 16), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(image.image.end() - 16, image.image.end()), std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(images::imageFormat(image), target);
    EXPECT_EQ(images::mipCount(image), 4);
    EXPECT_EQ(image.mimeType, "image/ktx2");
    EXPECT_TRUE(image.as_is);
  }
}

// A block the decoder refuses (here the reserved mode) stays zero; the transcode
// still succeeds.
TEST(Transcode, RefusedBlocksStayZero) {
  auto bytes = goodContainer();
  std::fill(bytes.begin() + 176, bytes.end(), 0);
  for (std::size_t offset = 176; offset < bytes.size(); offset += 16) bytes[offset] = 0x45;
  bytes[176] = 0x17;  // the smallest level: one solid black block
  for (const auto target : {images::image_format::Bc7, images::image_format::Astc4x4}) {
    tinygltf::Image image;
    std::string error;
    ASSERT_TRUE(images::transcodeKtx2(bytes.data(), bytes.size(), image, error, target)) << error;
    EXPECT_NE(std::vector<std::uint8_t>(image.image.begin() + 176, image.image.begin() + 192),
              std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(image.image.begin() + 192, image.image.end()),
              std::vector<std::uint8_t>(bytes.size() - 192, 0));
  }
}

// Each block read from and written to a buffer of exactly 16 bytes, so that a
// reach past them shows under the address sanitizer; the reserved mode and packed
// trits or quints out of range are refused.
TEST(Transcode, RandomBlocksStayInTheirSixteenBytes) {
  images::initUastcTables();
  std::mt19937 random(11);
  unsigned decoded = 0;
  for (int i = 0; i < 20000; ++i) {
    auto source = std::make_unique<std::uint8_t[]>(16);
    for (int b = 0; b < 16; ++b) source[b] = static_cast<std::uint8_t>(random());
    images::UastcBlock block;
    if (!images::decodeUastcBlock(source.get(), block)) continue;
    ++decoded;
    auto bc7 = std::make_unique<std::uint8_t[]>(16);
    auto astc = std::make_unique<std::uint8_t[]>(16);
    images::writeBc7Block(block, bc7.get());
    images::writeAstcBlock(block, astc.get());
  }
  EXPECT_GT(decoded, 10000u);
  const std::uint8_t reserved[16] = {0x45};
  images::UastcBlock block;
  EXPECT_FALSE(images::decodeUastcBlock(reserved, block));
  // Mode 0: 4-bit code 0001, 15 hint bits, then the packed trits of the endpoints
  // (8 bits for the first five values): 255 is past 3^5.
  std::uint8_t trits[16] = {};
  trits[0] = 0x01;
  trits[2] = 0xF8;
  trits[3] = 0x07;
  EXPECT_FALSE(images::decodeUastcBlock(trits, block));
  trits[2] = 0x00;
  trits[3] = 0x00;
  EXPECT_TRUE(images::decodeUastcBlock(trits, block));
}

}  // namespace
