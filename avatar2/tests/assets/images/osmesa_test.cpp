/*
 * Uploads transcoded blocks to an off-screen Mesa context, reads the texels back and compares them
 * with two references: the test's own BC7 decoder and the texels the encoder unpacked. One encoded
 * 64x64 picture without mipmaps feeds both the BC7 and the ASTC check. The GL calls need a current
 * context, so the test makes one before anything else. The macro has to stand before the GL
 * headers, which declare the prototypes of the newer entry points just when it is defined.
 */
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/images/gltf_image_format.h"
#include "assets/images/gltf_ktx2_transcode.h"
#include "bc7_decoder.h"
#include "testkit/osmesa_context.h"
#include "uastc_oracle.h"

namespace {

constexpr int kSize = 64;

// The level's texels as Mesa decodes the blocks uploaded in the given format.
std::vector<std::uint8_t> mesaDecode(GLenum format, const std::uint8_t* blocks, int size) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL demands the exact byte count for the format: 64x64 texels are 16x16 blocks of 16 bytes, so
  // size has to be 4096.
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, kSize, kSize, 0, size, blocks);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  std::vector<std::uint8_t> texels(kSize * kSize * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteTextures(1, &texture);
  return texels;
}

int maxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int most = 0;
  // The bytes are promoted to int before the subtraction, so 3 against 250 gives 247 and does not
  // wrap.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

class OsMesaUpload : public ::testing::Test {
 protected:
  testkit::TempDir temp;
};

// An independent decoder: Mesa reads our BC7 blocks as the test's decoder does, and
// our ASTC blocks (when it offers ASTC) as the UASTC texels.
TEST_F(OsMesaUpload, MesaDecodesTheTranscodedBlocks) {
  testkit::OsMesaContext context;
  ASSERT_TRUE(context.valid() && context.makeCurrent());
  const auto source =
      uastc_oracle::encode(temp, uastc_oracle::makePicture(uastc_oracle::Kind::Blocks, kSize, kSize, 23), false);
  const auto levels = uastc_oracle::ktx2Levels(source);
  ASSERT_EQ(levels.size(), 1u);
  const auto oracle = uastc_oracle::unpack(temp, source);
  ASSERT_EQ(oracle.texels.size(), 1u);
  const int size = static_cast<int>(levels[0].length);

  tinygltf::Image bc7;
  std::string error;
  ASSERT_TRUE(images::transcodeKtx2(source.data(), source.size(), bc7, error, images::image_format::Bc7)) << error;
  // The source's level offset and length serve for the transcoded images too: UASTC, BC7 and ASTC
  // 4x4 all take 16 bytes per 4x4 area, so the blocks stay where they were.
  const std::uint8_t* blocks = bc7.image.data() + levels[0].offset;
  const auto mesa = mesaDecode(GL_COMPRESSED_RGBA_BPTC_UNORM, blocks, size);
  std::vector<std::uint8_t> ours(mesa.size());
  for (int b = 0; b < size / 16; ++b) {
    const auto texels = bc7_decoder::decode(blocks + 16 * b);
    const int bx = b % (kSize / 4);
    const int by = b / (kSize / 4);
    for (int t = 0; t < 16; ++t) {
      // Places a block's texels in the row-major image: block 17 is at bx 1, by 1, and its texel 6
      // lands in row 5, column 6, at byte 4 * (5 * 64 + 6) = 1304.
      std::memcpy(ours.data() + 4 * ((by * 4 + t / 4) * kSize + bx * 4 + t % 4), texels[t].data(), 4);
    }
  }
  // BC7 decoding is defined bit for bit, so two decoders have to agree exactly. The oracle's
  // texels come from the UASTC data, which BC7 can only approximate, hence the tolerance of 8.
  EXPECT_EQ(maxDifference(mesa, ours), 0);
  EXPECT_LE(maxDifference(mesa, oracle.texels[0].rgba), 8);

  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!extensions || !std::strstr(extensions, "GL_KHR_texture_compression_astc_ldr")) {
    // The ASTC blocks are then held to the oracle's own, block for block.
    RecordProperty("astc", "not offered by Mesa here");
    return;
  }
  tinygltf::Image astc;
  ASSERT_TRUE(images::transcodeKtx2(source.data(), source.size(), astc, error, images::image_format::Astc4x4)) << error;
  const auto astcTexels = mesaDecode(GL_COMPRESSED_RGBA_ASTC_4x4_KHR, astc.image.data() + levels[0].offset, size);
  // UASTC blocks are a subset of ASTC 4x4, so this transcode loses nothing and the tolerance
  // covers rounding in the decoder.
  EXPECT_LE(maxDifference(astcTexels, oracle.texels[0].rgba), 1);
}

}  // namespace
