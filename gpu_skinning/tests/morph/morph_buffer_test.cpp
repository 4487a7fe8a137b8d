/*
 * Runs the morph buffer functions on small meshes and compares sizes, vertex order, ranges,
 * decoded elements and result codes with values worked out by hand. The fixture's describe fills
 * order and meta, and encode reads both, so describe has to come first. Encoded data is laid out
 * by target, then attribute, then slot, and order maps a slot back to its mesh vertex. Result
 * codes are bit sets, with 0 for success.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "decoders.h"
#include "initialised_library.h"
#include "kyx_gpu_skinning.h"
#include "morph_mesh.h"

namespace {

using namespace gpu_skinning_test;

class MorphBuffer : public InitialisedLibrary {
 protected:
  // Resets order and meta before the call, so a second describe in the same test doesn't see the
  // results of the first.
  kyxGpuSkinningResult describe(MorphMesh& mesh, uint32_t format, bool tangents) {
    // The array only grows here: weights a test stored beforehand stay as they are, and added
    // entries become 0.25.
    if (weights.size() < mesh.vertexCount * 4u) weights.resize(mesh.vertexCount * 4u, 0.25f);
    order.assign(mesh.vertexCount, 0xFFFF);
    meta = {};
    if (tangents) {
      return kyxGpuSkinning_MorphTargetGetBufferMetaDataWithTangents(mesh.vertexCount, mesh.targetCount, format,
                                                                     mesh.pointers(0), mesh.pointers(1),
                                                                     mesh.pointers(2), weights.data(), order.data(),
                                                                     &meta);
    }
    return kyxGpuSkinning_MorphTargetGetBufferMetaData(mesh.vertexCount, mesh.targetCount, format, mesh.pointers(0),
                                                       mesh.pointers(1), weights.data(), order.data(), &meta);
  }

  // Uses the tangent entry point in both cases and passes a null array when tangents is false. The
  // 0xEE fill makes bytes that the call leaves alone recognisable.
  kyxGpuSkinningResult encode(MorphMesh& mesh, bool tangents) {
    buffer.assign(std::max<size_t>(meta.bufferDataSizeInBytes, 1), 0xEE);  // never a null pointer
    return kyxGpuSkinning_MorphTargetEncodeBufferDataWithTangents(&meta, order.data(), mesh.pointers(0),
                                                                  mesh.pointers(1),
                                                                  tangents ? mesh.pointers(2) : nullptr,
                                                                  buffer.data());
  }

  // The weights array must already reach this vertex, so tests size it with assign first.
  void setWeights(uint32_t vertex, std::array<float, 4> w) {
    for (int i = 0; i < 4; ++i) weights[vertex * 4 + i] = w[i];
  }

  std::vector<float> weights;
  std::vector<uint16_t> order;
  kyxGpuSkinningMorphTargetBufferMetaData meta{};
  std::vector<uint8_t> buffer;
};

// The class is 4 minus the number of leading weights that matter: {0.5, 0.5, 0, 0} has two and
// gives class 2. Counting stops at the first weight that doesn't matter, so {0, 1, 0, 0} is class
// 4. A weight of 0.000001 doesn't matter, while NaN counts as one that does.
struct ClassCase {
  std::array<float, 4> weights;
  uint32_t weightClass;
};

void PrintTo(const ClassCase& c, std::ostream* os) {
  *os << c.weights[0] << " " << c.weights[1] << " " << c.weights[2] << " " << c.weights[3];
}

class WeightClass : public MorphBuffer, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(WeightClass, CountsTheLeadingWeightsThatMatter) {
  MorphMesh mesh(1, 1);
  weights.assign(4, 0);
  setWeights(0, GetParam().weights);
  ASSERT_EQ(describe(mesh, 0, false), 0u);
  // The mesh has no deltas, so its single vertex is counted among the unaffected ones.
  EXPECT_EQ(meta.unaffectedVertexCountByWeightClass[GetParam().weightClass], 1u);
}

INSTANTIATE_TEST_SUITE_P(Weights, WeightClass,
                         ::testing::Values(ClassCase{{0.25f, 0.25f, 0.25f, 0.25f}, 0},
                                           ClassCase{{0.4f, 0.3f, 0.3f, 0.000001f}, 1},
                                           ClassCase{{0.5f, 0.5f, 0, 0}, 2}, ClassCase{{1, 0, 0, 0}, 3},
                                           ClassCase{{0, 1, 0, 0}, 4}, ClassCase{{NAN, NAN, NAN, NAN}, 0}));

TEST_F(MorphBuffer, OrdersAffectedVerticesFirstByWeightClass) {
  MorphMesh mesh(6, 1);
  weights.assign(24, 0);
  // Entries 1 and 2 stay empty because no vertex below has those classes.
  const std::array<float, 4> byClass[] = {{0.25f, 0.25f, 0.25f, 0.25f}, {}, {}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  const uint32_t classes[] = {0, 3, 0, 4, 0, 3};
  for (uint32_t v = 0; v < 6; ++v) setWeights(v, byClass[classes[v]]);
  mesh.set(0, 0, 1, {0.1f, 0, 0});
  // Vertex 4 moves in its normal alone, which is enough to make it affected.
  mesh.set(1, 0, 4, {0, 0.1f, 0});
  ASSERT_EQ(describe(mesh, 0, false), 0u);
  // Affected vertices 4 (class 0) and 1 (class 3) lead. The unaffected ones follow by class: 0 and
  // 2, then 5, then 3. Within a class the vertex order is ascending.
  EXPECT_EQ(order, (std::vector<uint16_t>{4, 1, 0, 2, 5, 3}));
  EXPECT_EQ(std::vector<uint32_t>(meta.affectedVertexCountByWeightClass, meta.affectedVertexCountByWeightClass + 5),
            (std::vector<uint32_t>{1, 0, 0, 1, 0}));
  EXPECT_EQ(
      std::vector<uint32_t>(meta.unaffectedVertexCountByWeightClass, meta.unaffectedVertexCountByWeightClass + 5),
      (std::vector<uint32_t>{2, 0, 0, 1, 1}));
  EXPECT_EQ(meta.affectedVertexCount, 2u);
}

// Five vertices, three targets; vertices 0 and 3 move. Target 1 has no normals.
MorphMesh sampleMesh() {
  MorphMesh mesh(5, 3);
  mesh.set(0, 0, 0, {0.5f, -0.25f, 0.125f});
  mesh.set(2, 1, 3, {0.01f, 0.02f, -0.03f});
  mesh.set(0, 2, 3, {-0.4f, 0.0f, 0.2f});
  mesh.set(1, 2, 0, {0.0f, 0.7f, 0.0f});
  // If this delta were read, the x normal range would be 1 and not the 1e-5 that
  // RangesDependOnTheFormat expects.
  mesh.set(1, 1, 0, {1.0f, 1.0f, 1.0f});  // behind a null pointer
  mesh.missing[1][1] = true;
  return mesh;
}

struct SizeCase {
  uint32_t format;
  uint32_t size;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << "format " << c.format;
}

class BufferSize : public MorphBuffer, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BufferSize, CountsPlanesOfAffectedVertices) {
  MorphMesh mesh = sampleMesh();
  ASSERT_EQ(describe(mesh, GetParam().format, true), 0u);
  // The size is affected vertices times targets times attributes times element bytes: 2 * 3 * 3 *
  // 16 = 288 for format 0, with 8 and 4 bytes for formats 1 and 2. Formats 3 and 4 give 0, and
  // format 8 is treated as format 0.
  EXPECT_EQ(meta.bufferDataSizeInBytes, GetParam().size);
  EXPECT_EQ(meta.format, GetParam().format > 4 ? 0u : GetParam().format);
  // Encoding must also succeed for the formats whose size is 0.
  ASSERT_EQ(encode(mesh, true), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, BufferSize,
                         ::testing::Values(SizeCase{0, 288}, SizeCase{1, 144}, SizeCase{2, 72}, SizeCase{3, 0},
                                           SizeCase{4, 0}, SizeCase{8, 288}));

class BufferFormat : public MorphBuffer, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(BufferFormat, DecodesBackToTheDeltas) {
  MorphMesh mesh = sampleMesh();
  const uint32_t format = GetParam();
  ASSERT_EQ(describe(mesh, format, true), 0u);
  ASSERT_EQ(encode(mesh, true), 0u);
  const uint32_t bytes = format == 0 ? 16 : format == 1 ? 8 : 4;
  const float* ranges[] = {meta.positionRange, meta.normalRange, meta.tangentRange};
  for (uint32_t t = 0; t < 3; ++t) {
    for (uint32_t a = 0; a < 3; ++a) {
      for (uint32_t k = 0; k < 2; ++k) {
        // Target 1, attribute 1, slot 1 gives element (1 * 3 + 1) * 2 + 1 = 9, which is byte 144
        // with 16-byte elements.
        const size_t at = ((t * 3 + a) * 2 + k) * bytes;
        const float* expected = mesh.missing[a][t] ? nullptr : mesh.delta(a, t, order[k]);
        for (int c = 0; c < 3; ++c) {
          const float want = expected ? expected[c] : 0.0f;
          float got = 0;
          if (format == 0) got = readFloat(buffer, at + 4 * c);
          if (format == 1) got = readHalf(buffer, at + 2 * c);
          if (format == 2) got = unpackExp2(readWord(buffer, at), ranges[a])[c];
          // Floats must match exactly, halves to a relative 1/1024, and packed values to 1/511 of
          // the component's range, about 0.001 for a range of 0.5.
          const float tolerance = format == 0 ? 0.0f : format == 1 ? std::fabs(want) / 1024 : ranges[a][c] / 511;
          EXPECT_NEAR(got, want, tolerance) << "target " << t << " attribute " << a << " slot " << k;
        }
        // The fourth component is written as zero here, whereas float texels in the morph texture
        // keep their fourth float untouched.
        if (format == 0) {
          EXPECT_EQ(readFloat(buffer, at + 12), 0.0f);
        } else if (format == 1) {
          EXPECT_EQ(readAt<uint16_t>(buffer, at + 6), 0u);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BufferFormat, ::testing::Values(0u, 1u, 2u));

TEST_F(MorphBuffer, ElementOffsetsFollowThePlanes) {
  MorphMesh mesh = sampleMesh();
  ASSERT_EQ(describe(mesh, 0, true), 0u);
  ASSERT_EQ(encode(mesh, true), 0u);
  // The normal of slot 1 (vertex 3) in target 1 starts at byte 144: a null pointer, zeros.
  EXPECT_EQ(readFloat(buffer, 144), 0.0f);
  EXPECT_EQ(readFloat(buffer, 0), 0.5f);  // target 0, positions, slot 0 (vertex 0)
}

TEST_F(MorphBuffer, RangesDependOnTheFormat) {
  MorphMesh mesh = sampleMesh();
  ASSERT_EQ(describe(mesh, 2, false), 0u);
  // Each component takes its largest magnitude over the targets: x is the larger of 0.5 and 0.4,
  // and y comes from -0.25.
  EXPECT_EQ(meta.positionRange[0], 0.5f);
  EXPECT_EQ(meta.positionRange[1], 0.25f);
  EXPECT_EQ(meta.positionRange[2], 0.2f);
  EXPECT_EQ(meta.normalRange[1], 0.7f);
  // A component that never moves gets the floor 1e-5 and not 0, so its reciprocal stays finite.
  EXPECT_EQ(meta.normalRange[0], 1e-5f);
  // Described without tangents, the record has a tangent range of 1 even in a packed format.
  for (float r : meta.tangentRange) EXPECT_EQ(r, 1.0f);
  ASSERT_EQ(describe(mesh, 0, true), 0u);
  for (const float* range : {meta.positionRange, meta.normalRange, meta.tangentRange}) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(range[c], 1.0f);
  }
}

TEST_F(MorphBuffer, NothingAffectedGivesAnEmptyBuffer) {
  MorphMesh mesh(4, 2);
  ASSERT_EQ(describe(mesh, 2, true), 0u);
  EXPECT_EQ(meta.affectedVertexCount, 0u);
  EXPECT_EQ(meta.bufferDataSizeInBytes, 0u);
  EXPECT_EQ(meta.unaffectedVertexCountByWeightClass[0], 4u);
  EXPECT_EQ(order, (std::vector<uint16_t>{0, 1, 2, 3}));
  for (const float* range : {meta.positionRange, meta.normalRange, meta.tangentRange}) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(range[c], 1e-5f);
  }
  // One sentinel byte takes the place of the buffer: with no affected vertices the call succeeds
  // without touching it.
  uint8_t untouched = 0x5A;
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeBufferData(&meta, order.data(), mesh.pointers(0), mesh.pointers(1),
                                                       &untouched),
            0u);
  EXPECT_EQ(untouched, 0x5A);
}

TEST_F(MorphBuffer, RecordFormatAboveTheLastEncodesFloats) {
  MorphMesh mesh = sampleMesh();
  ASSERT_EQ(describe(mesh, 0, false), 0u);
  // The buffer was sized for 16-byte elements, so the floats written for this out-of-range format
  // fit.
  meta.format = 6;
  ASSERT_EQ(encode(mesh, false), 0u);
  EXPECT_EQ(readFloat(buffer, 0), 0.5f);  // target 0, positions, vertex 0
}

TEST_F(MorphBuffer, NullTangentsGiveTheTwoPlaneLayout) {
  MorphMesh mesh = sampleMesh();
  ASSERT_EQ(describe(mesh, 0, false), 0u);
  ASSERT_EQ(meta.bufferDataSizeInBytes, 2u * 3 * 2 * 16);
  ASSERT_EQ(encode(mesh, false), 0u);
  // Element (2 * 2 + 0) * 2 + 1 = 9 starts at byte 144, and z lies 8 bytes further on.
  EXPECT_EQ(readFloat(buffer, ((2 * 2 + 0) * 2 + 1) * 16 + 8), 0.2f);  // target 2 position z of vertex 3
}

TEST_F(MorphBuffer, TangentsForABufferDescribedWithoutThemAreRefused) {
  MorphMesh mesh = sampleMesh();
  ASSERT_EQ(describe(mesh, 0, false), 0u);
  // The record describes 192 bytes, while three attributes would take 288; the call returns 0x20
  // and leaves the buffer as it was.
  EXPECT_EQ(encode(mesh, true), 0x20u);
  for (uint8_t byte : buffer) ASSERT_EQ(byte, 0xEE);
}

TEST_F(MorphBuffer, ArgumentChecksCollectTheirBits) {
  MorphMesh mesh(4, 1);
  weights.assign(16, 1);
  // A count out of range sets 0x8 and a null pointer sets 0x10; zero vertices with null weights
  // set both.
  EXPECT_EQ(kyxGpuSkinning_MorphTargetGetBufferMetaData(0, 1, 0, mesh.pointers(0), mesh.pointers(1), nullptr,
                                                        order.data(), &meta),
            0x18u);
  EXPECT_EQ(kyxGpuSkinning_MorphTargetGetBufferMetaDataWithTangents(4, 0, 0, mesh.pointers(0), mesh.pointers(1),
                                                                    nullptr, weights.data(), order.data(), &meta),
            0x18u);
  // One more than 65536, the number of vertices that the 16-bit entries of order can tell apart.
  MorphMesh big(65537, 1);
  EXPECT_EQ(describe(big, 0, false), 0x8u);
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeBufferData(&meta, nullptr, mesh.pointers(0), mesh.pointers(1), nullptr),
            0x10u);
  // Shutdown comes last because the call after it returns an extra 0x100, next to the 0x10 for the
  // null pointer.
  kyxGpuSkinning_Shutdown();
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeBufferData(&meta, order.data(), mesh.pointers(0), mesh.pointers(1),
                                                       nullptr),
            0x110u);
}

}  // namespace
