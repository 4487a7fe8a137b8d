/*
 * Compares the transcoder's output with an outside reference. Pictures are encoded to UASTC
 * containers, transcoded to BC7 and to ASTC, and checked first for layout and then for content.
 * Solid pictures must decode to their exact colour in both targets. For the others, ASTC blocks
 * must equal the oracle's bytes, while BC7 blocks go through the test's own decoder and are held
 * to an error bound against the oracle's texels.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/images/gltf_image_format.h"
#include "assets/images/gltf_ktx2_transcode.h"
#include "bc7_decoder.h"
#include "uastc_oracle.h"

namespace {

using uastc_oracle::Kind;
using uastc_oracle::Rgba;

// BC7 holds endpoints in fewer bits than UASTC (5 bits per channel in its
// three-subset mode) and interpolates with its own weights: each channel of a
// decoded texel may differ from the UASTC texel by this much, and on average by far
// less. The ASTC transcode is exact: its blocks are the oracle's.
constexpr int kBc7MaxError = 8;
// The mean is taken over all channels of all levels together, so a widespread small drift fails
// even when no texel passes the maximum.
constexpr double kBc7MeanError = 1.0;

// Reads count bits, at most 32, with the lowest bit of each byte first and the first bit read
// becoming bit 0 of the result. Bytes FC FD read as 12 bits from offset 0 give 0xFC + (0xD << 8) =
// 0xDFC.
std::uint32_t bits(const std::uint8_t* block, unsigned offset, unsigned count) {
  std::uint32_t value = 0;
  for (unsigned i = 0; i < count; ++i) value |= ((block[(offset + i) / 8] >> ((offset + i) % 8)) & 1u) << i;
  return value;
}

// The colour of an ASTC void-extent block, read as an 8-bit (sRGB) decode does.
Rgba decodeAstcVoidExtent(const std::uint8_t* block) {
  EXPECT_EQ(bits(block, 0, 12), 0xDFCu) << "not an LDR void-extent block";
  Rgba texel{};
  // The four channels are 16-bit values from bit 64 on; the extra 8 skips the low byte and keeps
  // the high one. Red is thus byte 9 and alpha byte 15.
  for (unsigned c = 0; c < 4; ++c) texel[c] = static_cast<std::uint8_t>(bits(block, 64 + 16 * c + 8, 8));
  return texel;
}

// A failed transcode is recorded as a test failure, but the image is still returned, so callers
// check its size before reading it.
tinygltf::Image transcode(const std::vector<std::uint8_t>& source, std::int32_t target) {
  tinygltf::Image image;
  std::string error;
  EXPECT_TRUE(images::transcodeKtx2(source.data(), source.size(), image, error, target)) << error;
  EXPECT_EQ(error, "");
  return image;
}

// Outside the level data the transcoded container is the source but for bytes 12-15,
// which name the target.
void expectSameLayout(const std::vector<std::uint8_t>& source, const tinygltf::Image& image, std::int32_t target) {
  ASSERT_EQ(image.image.size(), source.size());
  const auto levels = uastc_oracle::ktx2Levels(source);
  ASSERT_FALSE(levels.empty());
  // The levels are listed from the largest down but stored from the smallest up, so the last entry
  // marks where the level data begins and the end of the first entry marks where it stops.
  const std::uint64_t first = levels.back().offset;
  const std::uint64_t last = levels.front().offset + levels.front().length;
  std::uint32_t vkFormat = 0;
  std::memcpy(&vkFormat, image.image.data() + 12, 4);
  EXPECT_EQ(vkFormat, target == images::image_format::Bc7 ? 145u : 158u);
  EXPECT_EQ(std::memcmp(image.image.data(), source.data(), 12), 0);
  EXPECT_EQ(std::memcmp(image.image.data() + 16, source.data() + 16, first - 16), 0);
  // Covers bytes stored after level 0; with none, the length is 0 and the comparison holds
  // trivially.
  EXPECT_EQ(std::memcmp(image.image.data() + last, source.data() + last, source.size() - last), 0);
  EXPECT_EQ(images::imageFormat(image), target);
  EXPECT_EQ(images::mipCount(image), static_cast<int>(levels.size()));
  EXPECT_EQ(image.mimeType, "image/ktx2");
}

// One solid picture, with the number of levels its container must have.
struct SolidCase {
  const char* name;
  int width;
  int height;
  Rgba colour;
  bool mips;
  int levels;
};

// Each case gets its own directory, so files written by the encoder do not meet those of another
// case.
class SolidImages : public ::testing::TestWithParam<SolidCase> {
 protected:
  testkit::TempDir temp;
};

// Every texel of every level decodes to the source colour exactly, in both targets.
TEST_P(SolidImages, DecodeToTheSourceColour) {
  const SolidCase& solid = GetParam();
  const auto source =
      uastc_oracle::encode(temp, uastc_oracle::solidPicture(solid.width, solid.height, solid.colour), solid.mips);
  const auto levels = uastc_oracle::ktx2Levels(source);
  ASSERT_EQ(levels.size(), static_cast<std::size_t>(solid.levels));
  for (const auto target : {images::image_format::Bc7, images::image_format::Astc4x4}) {
    const tinygltf::Image image = transcode(source, target);
    expectSameLayout(source, image, target);
    EXPECT_EQ(image.width, solid.width);
    EXPECT_EQ(image.height, solid.height);
    // A single walk in 16-byte steps covers all levels, from the smallest to the end of level 0.
    // It relies on the levels lying end to end, with no padding between them.
    for (std::uint64_t offset = levels.back().offset; offset < levels[0].offset + levels[0].length; offset += 16) {
      const std::uint8_t* block = image.image.data() + offset;
      const auto bc7 = bc7_decoder::decode(block);
      for (unsigned t = 0; t < 16; ++t) {
        // A void-extent block stores one colour for its whole area, so the same value stands for
        // all 16 texels.
        const Rgba texel = target == images::image_format::Bc7 ? bc7[t] : decodeAstcVoidExtent(block);
        ASSERT_EQ(texel, solid.colour) << "block at " << offset << ", texel " << t;
      }
    }
  }
}

// The level count is the number of halvings of the longer side, rounded down, plus one: 10, 5, 2,
// 1 gives 4 for the 10x6 picture. 13x7 and 10x6 also leave edge blocks only partly covered.
INSTANTIATE_TEST_SUITE_P(Oracle, SolidImages,
                         ::testing::Values(SolidCase{"Mips256", 256, 256, {200, 100, 50, 255}, true, 9},
                                           SolidCase{"OddSizeAlpha", 13, 7, {1, 254, 127, 77}, false, 1},
                                           SolidCase{"OddSizeMips", 10, 6, {255, 0, 3, 128}, true, 4},
                                           SolidCase{"Black", 4, 4, {0, 0, 0, 0}, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextureCase {
  const char* name;
  Kind kind;
  int width;
  int height;
  bool mips;
};

class OracleTextures : public ::testing::TestWithParam<TextureCase> {
 protected:
  testkit::TempDir temp;
};

// The ASTC transcode is the oracle's block for block; the BC7 transcode decodes to
// the UASTC texels within the BC7 tolerance.
TEST_P(OracleTextures, MatchTheOraclesTranscodes) {
  const TextureCase& texture = GetParam();
  const auto picture = uastc_oracle::makePicture(texture.kind, texture.width, texture.height, 17);
  const auto source = uastc_oracle::encode(temp, picture, texture.mips);
  const auto levels = uastc_oracle::ktx2Levels(source);
  const auto oracle = uastc_oracle::unpack(temp, source);
  // The loops below index the oracle's lists by the container's level number, so the counts must
  // agree first.
  ASSERT_EQ(oracle.astc.size(), levels.size());
  ASSERT_EQ(oracle.texels.size(), levels.size());

  const tinygltf::Image astc = transcode(source, images::image_format::Astc4x4);
  expectSameLayout(source, astc, images::image_format::Astc4x4);
  for (std::size_t r = 0; r < levels.size(); ++r) {
    ASSERT_EQ(oracle.astc[r].size(), levels[r].length) << "level " << r;
    std::size_t differing = 0;
    for (std::size_t b = 0; b < levels[r].length; b += 16) {
      // The comparison adds 1 for each block that differs, so a bad level is reported once with
      // its count and not block by block.
      differing += std::memcmp(astc.image.data() + levels[r].offset + b, oracle.astc[r].data() + b, 16) != 0;
    }
    EXPECT_EQ(differing, 0u) << "ASTC blocks of level " << r << " differ from the oracle's";
  }

  const tinygltf::Image bc7 = transcode(source, images::image_format::Bc7);
  expectSameLayout(source, bc7, images::image_format::Bc7);
  int maxError = 0;
  double errorSum = 0;
  std::size_t channels = 0;
  for (std::size_t r = 0; r < levels.size(); ++r) {
    const auto& expected = oracle.texels[r];
    // Rounds up to whole blocks: a width of 37 takes 10 blocks per row.
    const int blocksWide = (expected.width + 3) / 4;
    // Runs over the picture's real size, so the filler texels of edge blocks are not compared.
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) {
        // Blocks are stored row by row. At x = 36, y = 21 in a level 37 wide this is block 5 * 10
        // + 9 = 59, and the texel inside it is 1 * 4 + 0 = 4.
        const std::size_t block = static_cast<std::size_t>(y / 4) * blocksWide + x / 4;
        const auto texels = bc7_decoder::decode(bc7.image.data() + levels[r].offset + 16 * block);
        const Rgba& texel = texels[(y % 4) * 4 + x % 4];
        for (int c = 0; c < 4; ++c) {
          // Both bytes are widened to int before the subtraction, so the difference can be
          // negative and abs gives its true size.
          const int error = std::abs(texel[c] - expected.rgba[4 * (static_cast<std::size_t>(y) * expected.width + x) + c]);
          maxError = std::max(maxError, error);
          errorSum += error;
          ++channels;
        }
      }
    }
  }
  EXPECT_LE(maxError, kBc7MaxError);
  EXPECT_LE(errorSum / static_cast<double>(channels), kBc7MeanError);
}

// The sizes mix whole blocks with ones that are not multiples of 4, such as 37x22 and 13x7, with
// and without smaller levels.
INSTANTIATE_TEST_SUITE_P(Oracle, OracleTextures,
                         ::testing::Values(TextureCase{"Gradient64", Kind::Gradient, 64, 64, false},
                                           TextureCase{"GradientOddMips", Kind::Gradient, 37, 22, true},
                                           TextureCase{"Noise", Kind::Noise, 32, 32, false},
                                           TextureCase{"NoiseAlphaMips", Kind::NoiseAlpha, 48, 16, true},
                                           TextureCase{"NoiseOddSize", Kind::Noise, 13, 7, false},
                                           TextureCase{"Blocks", Kind::Blocks, 128, 128, false},
                                           TextureCase{"BlocksMips", Kind::Blocks, 64, 64, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
