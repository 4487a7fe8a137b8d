/*
 * Checks the three ways a mesh's rest pose is laid out for the GPU: a texture with rows per
 * attribute, one interleaved buffer, and a buffer per attribute. Texture and attribute buffers are
 * sized by a describe call whose descriptor the encode call then obeys; the interleaved encoder
 * takes format, padding and size directly. Texture and interleaved data keep mesh order, whereas
 * attribute buffers are filled through a vertex order. Outputs are filled with 0xEE beforehand, so
 * padding, unused texels and refused calls can be told from written data. Refusals come back as
 * bits that add up.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "decoders.h"
#include "initialised_library.h"
#include "kyx_gpu_skinning.h"

namespace {

using namespace gpu_skinning_test;

// Three vertices of a small mesh as the host passes them.
const std::vector<float> kPositions = {0.5f, -1.25f, 2.0f, 3.0f, 0.1f, -0.2f, -4.5f, 6.0f, 0.001f};
const std::vector<float> kNormals = {0, 0, 1, 0.6f, -0.8f, 0, 0.267f, 0.534f, -0.802f};
// Four components per vertex, the fourth being the handedness. The 0.5 of the last vertex shows
// how each format treats a value other than 1 or -1.
const std::vector<float> kTangents = {1, 0, 0, -1, 0, 1, 0, 1, 0.8f, 0, 0.6f, 0.5f};
// Slot k of an attribute buffer takes vertex kOrder[k], so slot 0 holds vertex 2.
const std::vector<uint16_t> kOrder = {2, 0, 1};

using NeutralPose = InitialisedLibrary;

TEST_F(NeutralPose, TextureDescriptorsFollowTheTexelLayout) {
  kyxGpuSkinningTextureDesc desc{};
  // Each vertex takes one 16-byte texel per attribute row. With tangents that is 1000 * 3 * 16 =
  // 48000; below, without them, 1000 vertices wrap into 4 groups of 250, giving 4 * 2 = 8 rows and
  // 32000 bytes.
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(1024, 1000, 1, &desc), 0u);
  EXPECT_EQ((std::vector<uint32_t>{desc.width, desc.height, desc.sizeInBytes}), (std::vector<uint32_t>{1000, 3, 48000}));
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(256, 1000, 0, &desc), 0u);
  EXPECT_EQ((std::vector<uint32_t>{desc.width, desc.height, desc.sizeInBytes}), (std::vector<uint32_t>{250, 8, 32000}));
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(1024, 10, 2, &desc), 0u);  // only 1 means tangents
  EXPECT_EQ(desc.height, 2u);
  EXPECT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(0, 0, 0, nullptr), 0x18u);
  // 2^30 vertices of three texels need 48 * 2^30 bytes, which would wrap to 0 in 32 bits.
  EXPECT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(1, 0x40000000u, 1, &desc), 0x8u);  // size beyond 32 bits
}

TEST_F(NeutralPose, TextureHoldsPositionNormalAndTangentRows) {
  kyxGpuSkinningTextureDesc desc{};
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(2, 3, 1, &desc), 0u);  // width 2, two groups of 3 rows
  std::vector<uint8_t> texture(desc.sizeInBytes, 0xEE);
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseEncodeTextureData(&desc, 3, kPositions.data(), kNormals.data(),
                                                        kTangents.data(), texture.data(), desc.sizeInBytes),
            0u);
  // The sign alone is kept: -1 becomes 0.25, and both 1 and 0.5 become 0.75. A linear mapping
  // would turn 0.5 into 0.625.
  const float handedness[] = {0.25f, 0.75f, 0.75f};
  for (size_t i = 0; i < 3; ++i) {
    // A group of three rows holds two vertices side by side, so vertex 2 starts the second group
    // at row 3, column 0.
    const size_t row = i / 2 * 3;
    const size_t column = i % 2;
    auto texel = [&](size_t r, int c) { return readFloat(texture, ((row + r) * 2 + column) * 16 + 4 * c); };
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(texel(0, c), kPositions[3 * i + c]);
      EXPECT_EQ(texel(1, c), kNormals[3 * i + c]);
      EXPECT_EQ(texel(2, c), kTangents[4 * i + c]);
    }
    // The fourth component is 1 for a position and 0 for a normal, as homogeneous points and
    // directions have it.
    EXPECT_EQ(texel(0, 3), 1.0f);
    EXPECT_EQ(texel(1, 3), 0.0f);
    EXPECT_EQ(texel(2, 3), handedness[i]);
  }
  EXPECT_EQ(readWord(texture, (3 * 2 + 1) * 16), 0xEEEEEEEEu);  // the unused texel of the last group
}

TEST_F(NeutralPose, TextureChecksTheOutputAndTheDescriptor) {
  kyxGpuSkinningTextureDesc desc{};
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(1024, 1000, 1, &desc), 0u);
  // One array stands in for all three attributes; 4000 floats are what 1000 tangents of four
  // components need.
  std::vector<float> many(4000, 0.0f);
  std::vector<uint8_t> texture(desc.sizeInBytes, 0xEE);
  auto encode = [&](const kyxGpuSkinningTextureDesc* d, uint32_t count, const float* tangents, uint32_t size) {
    return kyxGpuSkinning_NeutralPoseEncodeTextureData(d, count, many.data(), many.data(), tangents, texture.data(),
                                                       size);
  };
  EXPECT_EQ(encode(&desc, 1000, many.data(), desc.sizeInBytes - 1), 0x20u);
  // A size of 0 is both a bad number (0x8) and too small for the descriptor (0x20).
  EXPECT_EQ(encode(&desc, 1000, many.data(), 0), 0x28u);
  // No 0x20 here, since without a descriptor there is no size to compare with.
  EXPECT_EQ(encode(nullptr, 0, nullptr, 16), 0x18u);
  // Width 0 is refused although the byte size is right, as texels could not be placed in rows of
  // no width.
  const kyxGpuSkinningTextureDesc flat{0, 3, 48000};
  EXPECT_EQ(encode(&flat, 1000, many.data(), 48000), 0x8u);

  // A descriptor made for fewer vertices, or without tangents, would not hold the texels.
  kyxGpuSkinningTextureDesc smaller{};
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(1024, 999, 1, &smaller), 0u);
  // The output is large enough, but the descriptor covers 999 * 48 = 47952 bytes and the vertices
  // need 48000.
  EXPECT_EQ(encode(&smaller, 1000, many.data(), desc.sizeInBytes), 0x20u);
  kyxGpuSkinningTextureDesc noTangents{};
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseTextureDesc(1024, 1000, 0, &noTangents), 0u);
  EXPECT_EQ(encode(&noTangents, 1000, many.data(), desc.sizeInBytes), 0x20u);
  // The same descriptor is accepted once the tangents are left out: two rows of 1000 texels fill
  // its 32000 bytes. The loop then shows that nothing went past them.
  EXPECT_EQ(encode(&noTangents, 1000, nullptr, desc.sizeInBytes), 0u);
  for (size_t i = noTangents.sizeInBytes; i < texture.size(); ++i) ASSERT_EQ(texture[i], 0xEE);
}

// One interleaved layout and the bytes a vertex takes in it. Positions are present in each layout;
// padding widens positions and normals from three to four components, while tangents have four
// already.
struct StrideCase {
  uint32_t format;
  bool pad, normals, tangents;
  uint32_t stride;
};

void PrintTo(const StrideCase& c, std::ostream* os) {
  *os << "format " << c.format << (c.pad ? " padded" : "") << (c.normals ? " normals" : "") << (c.tangents ? " tangents" : "");
}

class InterleavedBuffer : public NeutralPose, public ::testing::WithParamInterface<StrideCase> {};

TEST_P(InterleavedBuffer, WritesRecordsOfTheStride) {
  const auto& c = GetParam();
  const float* normals = c.normals ? kNormals.data() : nullptr;
  const float* tangents = c.tangents ? kTangents.data() : nullptr;
  std::vector<uint8_t> buffer(3 * c.stride, 0xEE);
  // One byte too few is refused with 0x1, not with the 0x20 of the texture encoder.
  EXPECT_EQ(kyxGpuSkinning_NeutralPoseEncodeBufferData(3, kPositions.data(), normals, tangents, c.format, c.pad,
                                                       buffer.data(), 3 * c.stride - 1),
            0x1u);
  ASSERT_EQ(kyxGpuSkinning_NeutralPoseEncodeBufferData(3, kPositions.data(), normals, tangents, c.format, c.pad,
                                                       buffer.data(), 3 * c.stride),
            0u);
  // Format 1 stores half floats of 2 bytes; the other formats listed for this test store floats of
  // 4.
  const uint32_t s = c.format == 1 ? 2 : 4;
  auto component = [&](size_t offset) { return s == 4 ? readFloat(buffer, offset) : readHalf(buffer, offset); };
  for (size_t i = 0; i < 3; ++i) {
    size_t at = i * c.stride;
    // Half floats between 4 and 8 are 2^-8, about 0.0039, apart, so the tolerance is one step at
    // the largest position.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(component(at + k * s), kPositions[3 * i + k], 4e-3f);
    // The flag adds as 0 or 1, so this steps over three components or four.
    at += (3 + c.pad) * s;
    if (c.pad) {
      EXPECT_EQ(buffer[at - s], 0xEE);  // the pad slot is not written
    }
    if (c.normals) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(component(at + k * s), kNormals[3 * i + k], 1e-3f);
      at += (3 + c.pad) * s;
    }
    if (c.tangents) {
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(component(at + k * s), kTangents[4 * i + k], 1e-3f);
    }
  }
}

// Strides add up as components times size: (4 + 4 + 4) * 2 = 24 for the padded half floats, and (3
// + 3 + 4) * 4 = 40 for unpadded floats with normals and tangents.
INSTANTIATE_TEST_SUITE_P(Layouts, InterleavedBuffer,
                         ::testing::Values(StrideCase{1, true, true, true, 24}, StrideCase{0, false, false, false, 12},
                                           StrideCase{0, true, true, false, 32}, StrideCase{0, false, true, true, 40},
                                           StrideCase{9, false, false, true, 28}, StrideCase{1, false, true, false, 12}));

TEST_F(NeutralPose, InterleavedBufferRefusesPackedFormats) {
  std::vector<uint8_t> buffer(1024, 0xEE);
  for (uint32_t format : {2u, 3u, 4u}) {
    EXPECT_EQ(kyxGpuSkinning_NeutralPoseEncodeBufferData(3, kPositions.data(), nullptr, nullptr, format, 0,
                                                         buffer.data(), 1024),
              0x1u);
  }
  EXPECT_EQ(buffer[0], 0xEE);
  // Zero count and null positions give 0x18 without 0x1, the bit used for formats and short
  // buffers.
  EXPECT_EQ(kyxGpuSkinning_NeutralPoseEncodeBufferData(0, nullptr, nullptr, nullptr, 0, 0, buffer.data(), 0), 0x18u);
}

// The describe functions share one signature, so a function pointer lets a single test run them
// all.
struct DescCase {
  kyxGpuSkinningResult (*describe)(uint32_t, uint32_t, kyxGpuSkinningBufferDesc*);
  uint32_t count, format;
  kyxGpuSkinningResult result;
  uint32_t size;
};

void PrintTo(const DescCase& c, std::ostream* os) {
  const char* kind = c.describe == kyxGpuSkinning_NeutralPositionsBufferDesc ? "positions"
                     : c.describe == kyxGpuSkinning_NeutralNormalsBufferDesc   ? "normals"
                     : c.describe == kyxGpuSkinning_NeutralTangentsBufferDesc  ? "tangents"
                                                                               : "joint indices";
  *os << kind << " count " << c.count << " format " << c.format;
}

class AttributeDesc : public NeutralPose, public ::testing::WithParamInterface<DescCase> {};

TEST_P(AttributeDesc, SizesTheBufferOrRefusesTheFormat) {
  // The sevens show whether a refused call wrote to the descriptor: its size has to be 7 still.
  kyxGpuSkinningBufferDesc desc{7, 7, 7};
  ASSERT_EQ(GetParam().describe(GetParam().count, GetParam().format, &desc), GetParam().result);
  if (GetParam().result == 0) {
    EXPECT_EQ(desc.sizeInBytes, GetParam().size);
    EXPECT_EQ(desc.count, GetParam().count);
    EXPECT_EQ(desc.format, GetParam().format);
  } else {
    EXPECT_EQ(desc.sizeInBytes, 7u);
  }
}

// Accepted formats depend on the attribute: 2 serves normals at 4 bytes but is refused for
// positions, and 3 serves joint indices but is refused for tangents. The count 0x10000000 at 16
// bytes an element makes 2^32, one more than the size field holds.
INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributeDesc,
    ::testing::Values(DescCase{kyxGpuSkinning_NeutralPositionsBufferDesc, 100, 2, 0x8, 0},
                      DescCase{kyxGpuSkinning_NeutralPositionsBufferDesc, 100, 1, 0, 800},
                      DescCase{kyxGpuSkinning_NeutralNormalsBufferDesc, 100, 2, 0, 400},
                      DescCase{kyxGpuSkinning_NeutralNormalsBufferDesc, 100, 0, 0, 1600},
                      DescCase{kyxGpuSkinning_NeutralTangentsBufferDesc, 100, 7, 0x8, 0},
                      DescCase{kyxGpuSkinning_NeutralTangentsBufferDesc, 0, 1, 0x8, 0},
                      DescCase{kyxGpuSkinning_NeutralTangentsBufferDesc, 100, 3, 0x8, 0},
                      DescCase{kyxGpuSkinning_NeutralTangentsBufferDesc, 0x10000000u, 0, 0x8, 0},
                      DescCase{kyxGpuSkinning_JointIndicesBufferDesc, 100, 4, 0, 400},
                      DescCase{kyxGpuSkinning_JointIndicesBufferDesc, 100, 3, 0, 800},
                      DescCase{kyxGpuSkinning_JointIndicesBufferDesc, 100, 1, 0x8, 0},
                      DescCase{kyxGpuSkinning_JointIndicesBufferDesc, 100, 5, 0x8, 0}));

TEST_F(NeutralPose, AttributeDescriptorChecksCollectTheirBits) {
  EXPECT_EQ(kyxGpuSkinning_NeutralPositionsBufferDesc(0, 9, nullptr), 0x18u);
  kyxGpuSkinning_Shutdown();
  kyxGpuSkinningBufferDesc desc{};
  EXPECT_EQ(kyxGpuSkinning_NeutralNormalsBufferDesc(10, 0, &desc), 0x100u);
}

class AttributeBuffer : public NeutralPose, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // Describes three vertices in the format under test and encodes them through kOrder. Failures
  // are reported with EXPECT because the ASSERT macros return without a value, which a function
  // returning a vector cannot do.
  std::vector<uint8_t> encode(kyxGpuSkinningResult (*describe)(uint32_t, uint32_t, kyxGpuSkinningBufferDesc*),
                              kyxGpuSkinningResult (*encoder)(const kyxGpuSkinningBufferDesc*, const float*,
                                                              const uint16_t*, void*),
                              const std::vector<float>& source) {
    kyxGpuSkinningBufferDesc desc{};
    EXPECT_EQ(describe(3, GetParam(), &desc), 0u);
    std::vector<uint8_t> buffer(desc.sizeInBytes, 0xEE);
    EXPECT_EQ(encoder(&desc, source.data(), kOrder.data(), buffer.data()), 0u);
    return buffer;
  }
};

TEST_P(AttributeBuffer, NormalsAndTangentsDecodeInVertexOrder) {
  const uint32_t format = GetParam();
  const auto normals = encode(kyxGpuSkinning_NeutralNormalsBufferDesc, kyxGpuSkinning_EncodeNeutralNormalsBufferData,
                              kNormals);
  const auto tangents = encode(kyxGpuSkinning_NeutralTangentsBufferDesc,
                               kyxGpuSkinning_EncodeNeutralTangentsBufferData, kTangents);
  // Bytes of an element: normals in format 0 or 1 take four components' room too, so both
  // attributes share one stride.
  const uint32_t bytes = format == 0 ? 16 : format == 1 ? 8 : 4;
  const float unit[3] = {1, 1, 1};
  for (size_t k = 0; k < 3; ++k) {
    const size_t v = kOrder[k];
    std::array<float, 3> n{};
    std::array<float, 4> t{};
    for (int c = 0; c < 4; ++c) {
      if (format == 0) {
        if (c < 3) n[c] = readFloat(normals, k * bytes + 4 * c);
        t[c] = readFloat(tangents, k * bytes + 4 * c);
      } else if (format == 1) {
        if (c < 3) n[c] = readHalf(normals, k * bytes + 2 * c);
        t[c] = readHalf(tangents, k * bytes + 2 * c);
      }
    }
    // Packed words are read in two ways: a normal's through the exponent decoder, a tangent's
    // through the one that yields a fourth component.
    if (format == 2) {
      n = unpackExp2(readWord(normals, k * 4), unit);
      t = unpackW2(readWord(tangents, k * 4));
    }
    // 1 / 511 is one step of a signed ten-bit component.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(n[c], kNormals[3 * v + c], format == 2 ? 1.0f / 511 : 1e-3f);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(t[c], kTangents[4 * v + c], format == 2 ? 1.0f / 511 : 1e-3f);
    // The packed form has room for a whole handedness only. The 0.5 of vertex 2 is expected as 1,
    // since std::round takes halves away from zero.
    EXPECT_NEAR(t[3], format == 2 ? std::round(kTangents[4 * v + 3]) : kTangents[4 * v + 3], 1e-3f);
  }
  if (format == 0) {
    // The two unpacked formats differ in the unused fourth component of a normal: floats leave the
    // old bytes, half floats write a zero, checked below.
    EXPECT_EQ(readWord(normals, 12), 0xEEEEEEEEu);  // a three-component source keeps the fourth
  } else if (format == 1) {
    EXPECT_EQ(readAt<uint16_t>(normals, 6), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, AttributeBuffer, ::testing::Values(0u, 1u, 2u));

TEST_F(NeutralPose, PackedNormalUsesTheExponentForm) {
  const kyxGpuSkinningBufferDesc desc{4, 1, 2};
  const float normal[3] = {0, 0, 1};
  const uint16_t order[1] = {0};
  uint32_t word = 0;
  ASSERT_EQ(kyxGpuSkinning_EncodeNeutralNormalsBufferData(&desc, normal, order, &word), 0u);
  // The z component sits at bit 20 and 1.0 scales to 511. The top two bits stay 0, as a component
  // this large takes no doubling.
  EXPECT_EQ(word, 511u << 20);
}

TEST_F(NeutralPose, AttributeEncodersWriteWholeElementsOnly) {
  // An element is 16 bytes, so 40 bytes hold two whole ones although the count says three. Slot 2
  // is left alone, even the 8 bytes of it that lie within the size.
  const kyxGpuSkinningBufferDesc desc{40, 3, 0};  // two and a half elements
  std::vector<uint8_t> buffer(48, 0xEE);
  ASSERT_EQ(kyxGpuSkinning_EncodeNeutralPositionsBufferData(&desc, kPositions.data(), kOrder.data(), buffer.data()),
            0u);
  // Slot 1 holds vertex 0, the second entry of the order.
  EXPECT_EQ(readFloat(buffer, 16), kPositions[0]);
  EXPECT_EQ(buffer[32], 0xEE);
}

TEST_F(NeutralPose, AttributeEncodersCheckTheDescriptorAndTheOrder) {
  std::vector<uint8_t> buffer(64, 0xEE);
  // A descriptor written by hand meets the same rule as the describe call: positions have no
  // packed form.
  const kyxGpuSkinningBufferDesc packedPositions{12, 3, 2};
  EXPECT_EQ(kyxGpuSkinning_EncodeNeutralPositionsBufferData(&packedPositions, kPositions.data(), kOrder.data(),
                                                            buffer.data()),
            0x8u);
  const kyxGpuSkinningBufferDesc outOfRange{48, 3, 5};
  // The unknown format gives 0x8 and the null source 0x10.
  EXPECT_EQ(kyxGpuSkinning_EncodeNeutralTangentsBufferData(&outOfRange, nullptr, kOrder.data(), buffer.data()), 0x18u);
  const kyxGpuSkinningBufferDesc twoVertices{32, 2, 0};  // the order names vertex 2
  EXPECT_EQ(kyxGpuSkinning_EncodeNeutralNormalsBufferData(&twoVertices, kNormals.data(), kOrder.data(), buffer.data()),
            0x8u);
  EXPECT_EQ(buffer[0], 0xEE);
}

}  // namespace
