/*
 * Encodes solid-colour images to UASTC with the external encoder, transcodes them to BC7 and ASTC,
 * and decodes the resulting blocks with small decoders written here, so the transcoder is not
 * checked against itself. The decoders handle just the block kinds expected for a solid colour and
 * report a failure on another kind. The file's level index supplies the byte range to walk, which
 * works because the levels are stored without supercompression.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "Gltf/GltfImageFormat.h"
#include "Gltf/GltfKtx2Transcode.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Reads a little-endian bit field: bit 0 is the lowest bit of byte 0, so offset 66 is bit 2 of
// byte 8. The count may be at most 32, and the field must end inside the block.
std::uint32_t bits(const std::uint8_t* block, unsigned offset, unsigned count) {
  std::uint32_t value = 0;
  for (unsigned i = 0; i < count; ++i) value |= ((block[(offset + i) / 8] >> ((offset + i) % 8)) & 1u) << i;
  return value;
}

// Texel t of a BC7 mode-5 block, decoded as the format describes it.
Rgba decodeBc7Mode5(const std::uint8_t* block, unsigned t) {
  // The mode is the number of zero bits before the first one bit, so mode 5 reads as 32 in the low
  // six bits.
  EXPECT_EQ(bits(block, 0, 6), 1u << 5) << "not mode 5";
  static constexpr unsigned kWeights[4] = {0, 21, 43, 64};
  // The weights run to 64, hence the shift by 6, and adding 32 rounds to nearest.
  auto interpolate = [](unsigned a, unsigned b, unsigned w) { return ((64 - w) * a + w * b + 32) >> 6; };
  // Before the indices come 6 mode bits, 2 rotation bits, 42 bits of colour endpoints and 16 of
  // alpha: 66 in all.
  const unsigned colourIndexAt = 66;
  // Texel 0 stores one bit, as its high bit is implied zero; the others store two. That makes 1 +
  // 15 * 2 = 31 bits, so the alpha indices start at 97 and texel 15 ends on bit 127.
  const unsigned colourIndex = t == 0 ? bits(block, colourIndexAt, 1) : bits(block, colourIndexAt + 1 + 2 * (t - 1), 2);
  const unsigned alphaIndexAt = colourIndexAt + 31;
  const unsigned alphaIndex = t == 0 ? bits(block, alphaIndexAt, 1) : bits(block, alphaIndexAt + 1 + 2 * (t - 1), 2);
  Rgba texel{};
  for (unsigned c = 0; c < 3; ++c) {
    unsigned e0 = bits(block, 8 + 14 * c, 7);
    unsigned e1 = bits(block, 15 + 14 * c, 7);
    // Widens 7 bits to 8 by repeating the top bit: 99 becomes 199 and 100 becomes 201. A red of
    // 200 thus needs interpolation: weight 21 between those two gives 12810 >> 6 = 200.
    e0 = (e0 << 1) | (e0 >> 6);
    e1 = (e1 << 1) | (e1 >> 6);
    texel[c] = static_cast<std::uint8_t>(interpolate(e0, e1, kWeights[colourIndex]));
  }
  // Alpha endpoints already have 8 bits and need no widening.
  texel[3] = static_cast<std::uint8_t>(interpolate(bits(block, 50, 8), bits(block, 58, 8), kWeights[alphaIndex]));
  return texel;
}

// The colour of an ASTC void-extent block, read as an 8-bit (sRGB) decode does.
Rgba decodeAstcVoidExtent(const std::uint8_t* block) {
  EXPECT_EQ(bits(block, 0, 12), 0xDFCu) << "not an LDR void-extent block";
  Rgba texel{};
  // Each channel is 16 bits wide from bit 64 on; the extra 8 skips its low byte and keeps the high
  // one.
  for (unsigned c = 0; c < 4; ++c) texel[c] = static_cast<std::uint8_t>(bits(block, 64 + 16 * c + 8, 8));
  return texel;
}

// A file that can't be opened gives an empty vector, which the size check in the test then
// catches.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Encodes a solid image with the UASTC encoder into a container without
// supercompression, with or without mips.
std::vector<std::uint8_t> encodeSolid(const testkit::TempDir& temp, int width, int height, Rgba colour, bool mips) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = colour[i % 4];
  const auto png = temp.path() / "source.png";
  const auto ktx2 = temp.path() / "source.ktx2";
  // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
  // function that returns one.
  EXPECT_NE(stbi_write_png(png.c_str(), width, height, 4, pixels.data(), width * 4), 0);
  std::vector<std::string> argv{UASTC_ENCODER, "-uastc", "-ktx2", "-ktx2_no_zstandard", png.string(), "-output_file",
                                ktx2.string()};
  if (mips) argv.push_back("-mipmap");
  const auto run = testkit::runProgram(argv);
  EXPECT_TRUE(run.has_value() && run->exitCode == 0) << (run ? run->output : run.error());
  return readFile(ktx2);
}

// The name becomes the test's suffix, so it must be unique and hold only characters GoogleTest
// allows; levels is the mip count expected in the file.
struct SolidCase {
  const char* name;
  int width;
  int height;
  Rgba colour;
  bool mips;
  int levels;
};

class SolidImages : public ::testing::TestWithParam<SolidCase> {
 protected:
  // GoogleTest builds a new fixture for each case, so the fixed file names in encodeSolid don't
  // meet those of another case.
  testkit::TempDir temp;
};

// Every texel of every level decodes to the source colour exactly, in both targets.
TEST_P(SolidImages, DecodeToTheSourceColour) {
  const SolidCase& solid = GetParam();
  const auto source = encodeSolid(temp, solid.width, solid.height, solid.colour, solid.mips);
  // A KTX2 file has 80 bytes of header before the level index, whose 24-byte entries start with
  // the level's offset and length.
  ASSERT_GE(source.size(), 80u);
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  // KTX2 stores the smallest level first, so the last index entry holds the lowest offset. With 9
  // levels that entry is at 80 + 24 * 8 = 272.
  std::memcpy(&first, source.data() + 80 + 24 * (solid.levels - 1), 8);
  std::memcpy(&last, source.data() + 80, 8);
  std::uint64_t levelZeroLength = 0;
  std::memcpy(&levelZeroLength, source.data() + 88, 8);
  // Level 0 is stored last, so its offset plus its length is the end of the level data.
  last += levelZeroLength;
  for (const auto target : {gltf::image_format::Bc7, gltf::image_format::Astc4x4}) {
    tinygltf::Image image;
    std::string error;
    ASSERT_TRUE(gltf::transcodeKtx2(source.data(), source.size(), image, error, target)) << error;
    // UASTC, BC7 and ASTC 4x4 all use 16 bytes for a 4x4 block, so the size and every level offset
    // stay the same.
    ASSERT_EQ(image.image.size(), source.size());
    std::uint32_t vkFormat = 0;
    std::memcpy(&vkFormat, image.image.data() + 12, 4);
    EXPECT_EQ(vkFormat, target == gltf::image_format::Bc7 ? 145u : 158u);
    // Header, level index and metadata unchanged.
    EXPECT_EQ(std::memcmp(image.image.data(), source.data(), 12), 0);
    // Bytes 12 to 15 hold the format and are the only ones allowed to change ahead of the level
    // data.
    EXPECT_EQ(std::memcmp(image.image.data() + 16, source.data() + 16, first - 16), 0);
    EXPECT_EQ(image.width, solid.width);
    EXPECT_EQ(image.height, solid.height);
    EXPECT_EQ(gltf::imageFormat(image), target);
    EXPECT_EQ(gltf::mipCount(image), solid.levels);
    EXPECT_EQ(image.mimeType, "image/ktx2");
    // Level boundaries need no care here: each level is a whole number of 16-byte blocks. Texels
    // that overhang an odd-sized image's edge are checked too.
    for (std::uint64_t offset = first; offset < last; offset += 16) {
      const std::uint8_t* block = image.image.data() + offset;
      for (unsigned t = 0; t < 16; ++t) {
        const Rgba texel = target == gltf::image_format::Bc7 ? decodeBc7Mode5(block, t) : decodeAstcVoidExtent(block);
        ASSERT_EQ(texel, solid.colour) << "block at " << offset << ", texel " << t;
      }
    }
  }
}

// The level counts follow from halving the larger side down to 1: 256 gives 9 levels, and 10, 5,
// 2, 1 gives 4.
INSTANTIATE_TEST_SUITE_P(Oracle, SolidImages,
                         ::testing::Values(SolidCase{"Mips256", 256, 256, {200, 100, 50, 255}, true, 9},
                                           SolidCase{"OddSizeAlpha", 13, 7, {1, 254, 127, 77}, false, 1},
                                           SolidCase{"OddSizeMips", 10, 6, {255, 0, 3, 128}, true, 4},
                                           SolidCase{"Black", 4, 4, {0, 0, 0, 0}, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
