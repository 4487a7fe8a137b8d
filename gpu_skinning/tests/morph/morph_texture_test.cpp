/*
 * Plans a texture for a morph mesh, encodes it and reads the texels back, either decoded or byte
 * by byte against writeDeltaElement. Planning fills a map from vertex to slot and an info record,
 * and the encoder works from those two, so some tests build them by hand. Slots fill a row up to
 * the texture width and go on in the next band, which has one row per attribute; a target's bands
 * follow each other before the next target begins. Prefilled bytes show what the encoder leaves
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "decoders.h"
#include "initialised_library.h"
#include "kyx_gpu_skinning.h"
#include "morph/delta_element.h"
#include "morph_mesh.h"
#include "random_deltas.h"

namespace {

using namespace gpu_skinning_test;
using KYX::GpuSkinning::DeltaElementFormat;
using KYX::GpuSkinning::reciprocalScale;
using KYX::GpuSkinning::writeDeltaElement;

constexpr uint32_t kFill = 0xEEu;

// The three members carry one plan to its encoding and on to the checks, so after encode a test
// can look up slots in affected, the layout in info and the bytes in texture. The format to encode
// is separate from the planned one so that a mismatch can be provoked.
class MorphTexture : public InitialisedLibrary {
 protected:
  // Plans and encodes the mesh's texture; the texture starts filled with kFill bytes.
  kyxGpuSkinningResult encode(MorphMesh& mesh, uint32_t maxWidth, uint32_t format, bool tangents,
                              uint32_t encodeFormat) {
    affected.assign(mesh.vertexCount, 0);
    const auto planned =
        tangents ? kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents(
                       maxWidth, mesh.vertexCount, mesh.targetCount, format, mesh.pointers(0), mesh.pointers(1),
                       mesh.pointers(2), affected.data(), &info)
                 : kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(maxWidth, mesh.vertexCount,
                                                                          mesh.targetCount, format, mesh.pointers(0),
                                                                          mesh.pointers(1), affected.data(), &info);
    // ASSERT_EQ can't be used here because it returns without a value, so a failed plan is
    // recorded and the function goes on.
    EXPECT_EQ(planned, 0u);
    // The size comes from the plan, so the texture can be allocated only after planning.
    texture.assign(info.textureDataSizeInBytes, kFill);
    if (tangents) {
      return kyxGpuSkinning_MorphTargetEncodeTextureDataWithTangents(&info, affected.data(), encodeFormat,
                                                                     mesh.pointers(0), mesh.pointers(1),
                                                                     mesh.pointers(2), texture.data());
    }
    return kyxGpuSkinning_MorphTargetEncodeTextureData(&info, affected.data(), encodeFormat, mesh.pointers(0),
                                                       mesh.pointers(1), texture.data());
  }

  // Gives the byte offset of one texel. With width 3, two attributes and 6 rows per target, the
  // normal of slot 7 in target 1 is in row 6 + 2 * (7 / 3) + 1 = 11 and column 7 % 3 = 1, so with
  // 16-byte texels it starts at (11 * 3 + 1) * 16 = 544.
  size_t texelOffset(uint32_t target, uint32_t slot, uint32_t attribute, uint32_t attributes, uint32_t texelBytes) {
    const uint32_t row = target * info.rowsPerMorphTarget + attributes * (slot / info.textureWidth) + attribute;
    return (size_t{row} * info.textureWidth + slot % info.textureWidth) * texelBytes;
  }

  std::vector<uint32_t> affected;
  kyxGpuSkinningMorphTargetTextureInfo info{};
  std::vector<uint8_t> texture;
};

// Seven vertices, three targets; vertices 1, 2, 4 and 6 move. Target 2 has no normals.
MorphMesh sampleMesh() {
  MorphMesh mesh(7, 3);
  mesh.set(0, 0, 1, {0.02f, -0.01f, 0.005f});
  mesh.set(0, 1, 4, {-0.3f, 0.15f, 0.0f});
  mesh.set(1, 1, 2, {0.0f, 0.2f, -0.1f});
  // Vertex 6 moves through this tangent alone. Planned without tangents, the mesh has just three
  // affected vertices: 1, 2 and 4.
  mesh.set(2, 2, 6, {0.05f, 0.05f, -0.05f});
  mesh.set(0, 2, 2, {0.001f, 0.0f, 0.0f});
  mesh.set(1, 2, 6, {9.0f, 9.0f, 9.0f});  // behind a null pointer: never read
  mesh.missing[1][2] = true;
  return mesh;
}

// The returned pointer refers into info, so it is valid only as long as that record lives.
const float* rangeFor(const kyxGpuSkinningMorphTargetTextureInfo& info, uint32_t attribute) {
  const float* ranges[] = {info.positionRange, info.normalRange, info.tangentRange};
  return ranges[attribute];
}

class MorphTextureFormat : public MorphTexture, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(MorphTextureFormat, DecodesBackToTheDeltas) {
  MorphMesh mesh = sampleMesh();
  const uint32_t format = GetParam();
  // A width limit of 3 is below the four affected vertices, so the slots spill into a second band.
  ASSERT_EQ(encode(mesh, 3, format, true, format), 0u);
  const uint32_t texelBytes = format == 0 ? 16 : format == 1 ? 8 : 4;
  // Slots are given out in ascending vertex order, so this list turns a slot back into its vertex.
  const uint32_t vertices[] = {1, 2, 4, 6};
  for (uint32_t t = 0; t < 3; ++t) {
    for (uint32_t slot = 0; slot < 4; ++slot) {
      for (uint32_t a = 0; a < 3; ++a) {
        const size_t at = texelOffset(t, slot, a, 3, texelBytes);
        const float* expected = mesh.missing[a][t] ? nullptr : mesh.delta(a, t, vertices[slot]);
        float decoded[3];
        if (format == 0) {
          for (int c = 0; c < 3; ++c) decoded[c] = readFloat(texture, at + 4 * c);
          EXPECT_EQ(readWord(texture, at + 12), 0xEEEEEEEEu);  // the fourth float is left alone
        } else if (format == 1) {
          for (int c = 0; c < 3; ++c) decoded[c] = readHalf(texture, at + 2 * c);
          // Unlike the fourth float above, the fourth half is written, as zero.
          EXPECT_EQ(readAt<uint16_t>(texture, at + 6), 0u);
        } else {
          const auto unpacked = unpackExp2(readWord(texture, at), rangeFor(info, a));
          std::copy(unpacked.begin(), unpacked.end(), decoded);
        }
        for (int c = 0; c < 3; ++c) {
          const float want = expected ? expected[c] : 0.0f;
          // The packed formats may be off by 1/511 of the component's range: the x positions reach
          // 0.3, which allows about 0.0006.
          const float tolerance = format == 0 ? 0.0f : format == 1 ? std::fabs(want) / 1024 : rangeFor(info, a)[c] / 511;
          EXPECT_NEAR(decoded[c], want, tolerance) << "target " << t << " slot " << slot << " attribute " << a;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MorphTextureFormat, ::testing::Values(0u, 1u, 2u, 3u, 4u));

// 20,000 vertices, three targets, random deltas; every fifth vertex below 12,000
// and a stretch of 4,500 are left unaffected, and target 1 has no normals.
MorphMesh longMesh() {
  MorphMesh mesh(20000, 3);
  for (uint32_t a = 0; a < 3; ++a) {
    for (uint32_t t = 0; t < 3; ++t) {
      // The seeds run from 100 to 108, a different one for each pair of attribute and target.
      mesh.deltas[a][t] = randomDeltas(mesh.vertexCount, 100 + 3 * a + t);
      for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        // A vertex is unaffected only if no attribute of any target moves it, so the same vertices
        // are zeroed in all nine arrays. That removes 1,600 vertices below 8,000 and the stretch
        // of 4,500, leaving at most 13,900 affected.
        if ((v % 5 == 2 && v < 12000) || (v >= 8000 && v < 12500)) mesh.set(a, t, v, {0, 0, 0});
      }
    }
  }
  mesh.missing[1][1] = true;
  return mesh;
}

// Long spans, dense, gapped and with long gaps, over many bands: each slot's texels
// hold the element writer's bytes, and no other byte is touched.
TEST_F(MorphTexture, LongSpansWriteTheElementWritersBytes) {
  struct Case {
    uint32_t format;
    bool tangents;
    uint32_t maxWidth;
  };
  const Case cases[] = {{0, false, 1000}, {1, true, 1000}, {2, false, 1000}, {2, true, 4096}, {1, false, 333}};
  MorphMesh mesh = longMesh();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << c.format << " tangents " << c.tangents << " width "
                                      << c.maxWidth);
    ASSERT_EQ(encode(mesh, c.maxWidth, c.format, c.tangents, c.format), 0u);
    const uint32_t attributes = c.tangents ? 3 : 2;
    // The fourth component is switched off to match texels whose fourth float stays untouched. The
    // scale given here is replaced for each attribute below.
    DeltaElementFormat element{c.format, false, {1, 1, 1}};
    const uint32_t texelBytes = element.bytes();
    std::vector<uint8_t> expected(texture.size(), kFill);
    for (uint32_t t = 0; t < mesh.targetCount; ++t) {
      for (uint32_t a = 0; a < attributes; ++a) {
        reciprocalScale(rangeFor(info, a), element.scale);
        // slot advances only for affected vertices and restarts for each attribute, which repeats
        // the encoder's numbering without reading it from the map.
        for (uint32_t v = 0, slot = 0; v < mesh.vertexCount; ++v) {
          if (affected[v] == KYX_GPU_SKINNING_UNAFFECTED_VERTEX) continue;
          auto* at = reinterpret_cast<std::byte*>(expected.data() + texelOffset(t, slot++, a, attributes, texelBytes));
          writeDeltaElement(at, element, mesh.missing[a][t] ? nullptr : mesh.delta(a, t, v));
        }
      }
    }
    // Guards the test itself: with few affected vertices the spans would no longer be long.
    ASSERT_GT(info.affectedVertexCount, 10000u);
    for (size_t b = 0; b < expected.size(); ++b) ASSERT_EQ(texture[b], expected[b]) << "byte " << b;
  }
}

// A hand-made record whose span is longer than a mesh can be: the slots still
// follow the map's entries in order.
TEST_F(MorphTexture, SpansPastTheVertexLimitFillSlotAfterSlot) {
  const uint32_t vertices = KYX_GPU_SKINNING_MAX_MORPH_VERTICES + 5000;
  // The chosen vertices lie on both sides of 65536, so an index cut to 16 bits would read the
  // wrong delta.
  const uint32_t moved[] = {3, 65535, 65536, 65537, vertices - 1};
  std::vector<uint32_t> map(vertices, KYX_GPU_SKINNING_UNAFFECTED_VERTEX);
  std::vector<float> positions(size_t{vertices} * 3, 0.0f);
  for (uint32_t slot = 0; slot < 5; ++slot) {
    map[moved[slot]] = slot;
    // Each slot gets its own value, slot + 1, so a delta that lands in the wrong slot is noticed.
    positions[size_t{moved[slot]} * 3] = static_cast<float>(slot + 1);
  }
  kyxGpuSkinningMorphTargetTextureInfo handMade{};
  handMade.firstAffectedVertex = 3;
  handMade.lastAffectedVertex = vertices - 1;
  handMade.morphTargetCount = 1;
  handMade.textureWidth = 2;
  // Five slots at width 2 take three bands, and two attributes make that six rows.
  handMade.rowsPerMorphTarget = 6;
  handMade.textureDataSizeInBytes = 6 * 2 * 16;
  const float* positionPlanes[1] = {positions.data()};
  const float* normalPlanes[1] = {nullptr};
  std::vector<uint8_t> out(handMade.textureDataSizeInBytes, kFill);
  ASSERT_EQ(kyxGpuSkinning_MorphTargetEncodeTextureData(&handMade, map.data(), 0, positionPlanes, normalPlanes,
                                                        out.data()),
            0u);
  for (uint32_t slot = 0; slot < 5; ++slot) {
    // The first row of the slot's band: slot 3 is in band 1, so its position is in row 2, column
    // 1, and its normal one row below.
    const size_t row = 2 * (slot / 2);
    EXPECT_EQ(readFloat(out, (row * 2 + slot % 2) * 16), static_cast<float>(slot + 1)) << "slot " << slot;
    EXPECT_EQ(readFloat(out, ((row + 1) * 2 + slot % 2) * 16), 0.0f) << "slot " << slot;
  }
  EXPECT_EQ(readWord(out, (4 * 2 + 1) * 16), 0xEEEEEEEEu);  // past the last slot
}

TEST_F(MorphTexture, ZeroDeltasPackAsTheEmptyExponentWord) {
  MorphMesh mesh = sampleMesh();
  // A null array and a stored zero delta must give the same word; slot 1 is vertex 2 and slot 0 is
  // vertex 1.
  ASSERT_EQ(encode(mesh, 3, 2, false, 2), 0u);
  EXPECT_EQ(readWord(texture, texelOffset(2, 1, 1, 2, 4)), 0xC0000000u);  // null normal pointer
  EXPECT_EQ(readWord(texture, texelOffset(0, 0, 1, 2, 4)), 0xC0000000u);  // zero delta
}

TEST_F(MorphTexture, BandsOfATargetFollowEachOther) {
  MorphMesh mesh(9, 2);
  for (uint32_t v = 0; v < 9; ++v) mesh.set(0, 1, v, {static_cast<float>(v + 1), 0, 0});
  ASSERT_EQ(encode(mesh, 4, 0, false, 0), 0u);
  // The row numbers below hold only for this width: nine slots make three bands, so target 1
  // starts at row 6 and its band 2 at row 6 + 2 * 2 = 10.
  ASSERT_EQ(info.textureWidth, 3u);
  // Target 1, band 2: slots 6 to 8, positions in row 10, normals in row 11.
  for (uint32_t slot = 6; slot < 9; ++slot) {
    EXPECT_EQ(readFloat(texture, (10 * 3 + slot - 6) * 16), static_cast<float>(slot + 1));
    EXPECT_EQ(readFloat(texture, (11 * 3 + slot - 6) * 16), 0.0f);
  }
}

TEST_F(MorphTexture, FormatsAboveTheLastEncodeFloats) {
  MorphMesh mesh = sampleMesh();
  // Format 7 is used for planning as well as encoding, so the texture has room for the 16-byte
  // texels that are read back.
  ASSERT_EQ(encode(mesh, 8, 7, false, 7), 0u);
  EXPECT_EQ(readFloat(texture, texelOffset(0, 0, 0, 2, 16)), 0.02f);
}

TEST_F(MorphTexture, EmptySpanWritesNothing) {
  kyxGpuSkinningMorphTargetTextureInfo handMade{};
  // A first vertex above the last means an empty span, which counts as success even though the
  // record gives a texture size of 0.
  handMade.firstAffectedVertex = 5;
  handMade.lastAffectedVertex = 2;
  handMade.morphTargetCount = 1;
  handMade.textureWidth = 1;
  const uint32_t map[8] = {};
  const float* none[1] = {nullptr};
  uint8_t out[64];
  std::memset(out, 0x5A, sizeof out);
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeTextureData(&handMade, map, 0, none, none, out), 0u);
  EXPECT_EQ(out[0], 0x5A);
}

TEST_F(MorphTexture, AFormatOtherThanPlannedIsRefusedBeforeWriting) {
  MorphMesh mesh = sampleMesh();
  EXPECT_EQ(encode(mesh, 3, 2, false, 0), 0x20u);  // planned 4-byte texels, asked for 16
  // The fill must survive intact, which shows that the refusal comes before the first texel is
  // written.
  for (uint8_t byte : texture) ASSERT_EQ(byte, kFill);
}

TEST_F(MorphTexture, RecordWithoutWidthIsRefused) {
  kyxGpuSkinningMorphTargetTextureInfo handMade{};
  // The width stays 0 while the target count and size are set. Finding a slot's row and column
  // divides by the width, so the call has to refuse such a record, here with 0x8.
  handMade.morphTargetCount = 1;
  handMade.textureDataSizeInBytes = 64;
  const uint32_t map[1] = {0};
  const float* none[1] = {nullptr};
  uint8_t out[64];
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeTextureData(&handMade, map, 0, none, none, out), 0x8u);
}

TEST_F(MorphTexture, NullPointersCollectTheirBits) {
  MorphMesh mesh = sampleMesh();
  const uint32_t map[7] = {};
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeTextureData(&info, map, 0, mesh.pointers(0), mesh.pointers(1), nullptr),
            0x10u);
  uint8_t out[16];
  // A null tangent array is an error in this function, whereas the buffer encoder with tangents
  // accepts one and writes the two-attribute layout.
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeTextureDataWithTangents(&info, map, 0, mesh.pointers(0),
                                                                    mesh.pointers(1), nullptr, out),
            0x10u);
  kyxGpuSkinning_Shutdown();
  // Two null pointers set the one bit 0x10, and the shutdown adds 0x100.
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeTextureData(nullptr, map, 0, mesh.pointers(0), mesh.pointers(1), nullptr),
            0x110u);
}

}  // namespace
