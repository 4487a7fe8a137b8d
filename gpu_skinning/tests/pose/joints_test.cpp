/*
 * Checks how joint indices and weights are laid out for the GPU, either as one texture or as
 * separate index and weight buffers. Each path has two steps: a describe call sizes the output,
 * then an encode call fills memory of that size by the descriptor. The texture keeps mesh order,
 * while the buffers follow a vertex order in which slot k takes vertex order[k]. Outputs start as
 * 0xEE where a test must see which bytes stayed untouched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "decoders.h"
#include "initialised_library.h"
#include "kyx_gpu_skinning.h"

namespace {

using namespace gpu_skinning_test;

// Four joints for each of three vertices. The 300 in the last vertex does not fit a byte, which
// the narrow index format has to cope with.
const std::vector<uint16_t> kIndices = {3, 7, 0, 0, 12, 0, 0, 0, 300, 254, 1, 2};
const std::vector<float> kWeights = {0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 0.7f, 0.2f, 0.06f, 0.04f};
const std::vector<uint16_t> kOrder = {1, 2, 0};

using Joints = InitialisedLibrary;

TEST_F(Joints, TextureDescriptorFollowsTheTexelLayout) {
  kyxGpuSkinningTextureDesc desc{};
  // 1000 vertices at a width of at most 256 take 4 rows, and the width shrinks to 1000 / 4 = 250.
  // A texel is four floats, so the size is 250 * 4 * 16 = 16000.
  ASSERT_EQ(kyxGpuSkinning_JointTextureDesc(256, 1000, &desc), 0u);
  EXPECT_EQ((std::vector<uint32_t>{desc.width, desc.height, desc.sizeInBytes}), (std::vector<uint32_t>{250, 4, 16000}));
  ASSERT_EQ(kyxGpuSkinning_JointTextureDesc(4096, 3, &desc), 0u);
  EXPECT_EQ((std::vector<uint32_t>{desc.width, desc.height, desc.sizeInBytes}), (std::vector<uint32_t>{3, 1, 48}));
  EXPECT_EQ(kyxGpuSkinning_JointTextureDesc(0, 3, nullptr), 0x18u);
}

TEST_F(Joints, TexelsPackIndexPlusHalfTheWeight) {
  kyxGpuSkinningTextureDesc desc{};
  // Three vertices in a 2 by 2 texture leave the fourth texel, at byte 48, unused.
  ASSERT_EQ(kyxGpuSkinning_JointTextureDesc(2, 3, &desc), 0u);
  std::vector<uint8_t> texture(desc.sizeInBytes, 0xEE);
  ASSERT_EQ(kyxGpuSkinning_JointEncodeTextureData(&desc, 3, kIndices.data(), kWeights.data(), texture.data(),
                                                  desc.sizeInBytes),
            0u);
  // Index 3 with weight 0.5 is stored as 3 + 0.5 / 2 = 3.25. Halving keeps a full weight of 1 at a
  // fraction of 0.5 (12.5 below), where the whole weight would carry into the index.
  EXPECT_EQ(readFloat(texture, 0), 3.25f);
  EXPECT_EQ(readFloat(texture, 4), 7.25f);
  EXPECT_EQ(readFloat(texture, 16), 12.5f);
  for (size_t i = 0; i < 12; ++i) {  // decodes back: integer part the index, twice the fraction the weight
    const float value = readFloat(texture, 4 * i);
    EXPECT_EQ(static_cast<uint16_t>(value), kIndices[i]);
    // Near 300 floats are 2^-15 apart, so the weight comes back with an error of up to about 3e-5
    // after doubling, within the tolerance.
    EXPECT_NEAR((value - static_cast<float>(kIndices[i])) * 2, kWeights[i], 1e-4f);
  }
  EXPECT_EQ(readWord(texture, 48), 0xEEEEEEEEu);  // past the last vertex
}

TEST_F(Joints, TextureChecksTheOutputAndTheDescriptor) {
  kyxGpuSkinningTextureDesc desc{};
  ASSERT_EQ(kyxGpuSkinning_JointTextureDesc(4096, 3, &desc), 0u);
  std::vector<uint8_t> texture(64, 0xEE);
  EXPECT_EQ(kyxGpuSkinning_JointEncodeTextureData(&desc, 3, kIndices.data(), kWeights.data(), texture.data(), 47),
            0x20u);
  EXPECT_EQ(kyxGpuSkinning_JointEncodeTextureData(&desc, 0, kIndices.data(), nullptr, texture.data(), 48), 0x18u);
  // The size is held against the descriptor even when the count is zero: one byte short of 48 adds
  // 0x20 to the 0x18 above.
  EXPECT_EQ(kyxGpuSkinning_JointEncodeTextureData(&desc, 0, kIndices.data(), nullptr, texture.data(), 47), 0x38u);
  kyxGpuSkinningTextureDesc two{};
  ASSERT_EQ(kyxGpuSkinning_JointTextureDesc(4096, 2, &two), 0u);  // made for fewer vertices
  // The output has room for three texels, but the descriptor speaks for 32 bytes and three
  // vertices need 48.
  EXPECT_EQ(kyxGpuSkinning_JointEncodeTextureData(&two, 3, kIndices.data(), kWeights.data(), texture.data(), 64),
            0x20u);
  EXPECT_EQ(texture[0], 0xEE);
}

TEST_F(Joints, WeightBufferCopiesWeightsInVertexOrder) {
  kyxGpuSkinningBufferDesc desc{};
  ASSERT_EQ(kyxGpuSkinning_JointWeightsBufferDesc(10, &desc), 0u);
  EXPECT_EQ((std::vector<uint32_t>{desc.sizeInBytes, desc.count, desc.format}), (std::vector<uint32_t>{160, 10, 0}));
  ASSERT_EQ(kyxGpuSkinning_JointWeightsBufferDesc(3, &desc), 0u);
  desc.format = 3;  // not consulted
  std::vector<uint8_t> buffer(desc.sizeInBytes);
  ASSERT_EQ(kyxGpuSkinning_EncodeJointWeightsBufferData(&desc, kWeights.data(), kOrder.data(), buffer.data()), 0u);
  for (size_t k = 0; k < 3; ++k) {
    // Slot 0 holds the weights of vertex 1, slot 1 those of vertex 2 and slot 2 those of vertex 0.
    for (size_t c = 0; c < 4; ++c) EXPECT_EQ(readFloat(buffer, 16 * k + 4 * c), kWeights[4 * kOrder[k] + c]);
  }
  EXPECT_EQ(kyxGpuSkinning_JointWeightsBufferDesc(0, nullptr), 0x18u);
}

TEST_F(Joints, IndexBufferInBothFormats) {
  kyxGpuSkinningBufferDesc desc{};
  // Format 3 stores four 16-bit indices in 8 bytes a vertex, format 4 four bytes in 4.
  ASSERT_EQ(kyxGpuSkinning_JointIndicesBufferDesc(3, 3, &desc), 0u);
  std::vector<uint8_t> wide(desc.sizeInBytes);
  ASSERT_EQ(kyxGpuSkinning_EncodeJointIndicesBufferData(&desc, kIndices.data(), kOrder.data(), wide.data()), 0u);
  for (size_t k = 0; k < 3; ++k) {
    for (size_t c = 0; c < 4; ++c) EXPECT_EQ(readAt<uint16_t>(wide, 8 * k + 2 * c), kIndices[4 * kOrder[k] + c]);
  }
  ASSERT_EQ(kyxGpuSkinning_JointIndicesBufferDesc(3, 4, &desc), 0u);
  std::vector<uint8_t> narrow(desc.sizeInBytes);
  ASSERT_EQ(kyxGpuSkinning_EncodeJointIndicesBufferData(&desc, kIndices.data(), kOrder.data(), narrow.data()), 0u);
  // Slot 1 holds vertex 2, whose index 300 is clamped to 255; plain truncation would give 44.
  EXPECT_EQ((std::vector<uint8_t>(narrow.begin() + 4, narrow.begin() + 8)), (std::vector<uint8_t>{255, 254, 1, 2}));
}

TEST_F(Joints, IndexBufferInOtherFormatsWritesNothing) {
  for (uint32_t format : {0u, 1u, 2u, 6u}) {
    // Built by hand with size, count and format. The encoder reports success for these formats, so
    // its result alone does not show that the buffer was filled.
    const kyxGpuSkinningBufferDesc desc{24, 3, format};
    std::vector<uint8_t> buffer(24, 0xEE);
    EXPECT_EQ(kyxGpuSkinning_EncodeJointIndicesBufferData(&desc, kIndices.data(), kOrder.data(), buffer.data()), 0u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(24, 0xEE));
  }
}

TEST_F(Joints, BufferEncodersCheckTheirArguments) {
  std::vector<uint8_t> buffer(48, 0xEE);
  const kyxGpuSkinningBufferDesc empty{48, 0, 0};
  EXPECT_EQ(kyxGpuSkinning_EncodeJointWeightsBufferData(&empty, kWeights.data(), nullptr, buffer.data()), 0x18u);
  // With no descriptor there is no count to judge, so 0x10 stands alone.
  EXPECT_EQ(kyxGpuSkinning_EncodeJointIndicesBufferData(nullptr, kIndices.data(), kOrder.data(), buffer.data()),
            0x10u);
  const kyxGpuSkinningBufferDesc twoVertices{32, 2, 0};  // the order names vertex 2
  EXPECT_EQ(kyxGpuSkinning_EncodeJointWeightsBufferData(&twoVertices, kWeights.data(), kOrder.data(), buffer.data()),
            0x8u);
  // Slot 0 names vertex 1, which is in range, and still was not written: the order is checked as a
  // whole before the first write.
  EXPECT_EQ(buffer[0], 0xEE);
  kyxGpuSkinning_Shutdown();
  // The order is given this time, so the zero count leaves 0x8 beside the 0x100 of the shutdown.
  EXPECT_EQ(kyxGpuSkinning_EncodeJointWeightsBufferData(&empty, kWeights.data(), kOrder.data(), buffer.data()),
            0x108u);
}

}  // namespace
