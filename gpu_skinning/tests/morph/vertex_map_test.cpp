/*
 * Checks the pass that finds which mesh vertices a set of morph targets moves and plans the
 * texture for their deltas. Tests fill a sparse mesh, run it through a fixture helper that keeps
 * the vertex map and the info record as members, and then read both. A result is a set of bits
 * with 0 for success, so a call with several bad arguments reports them together. Shutting the
 * library down adds a bit of its own, which is why it comes last in its test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "initialised_library.h"
#include "kyx_gpu_skinning.h"
#include "morph_mesh.h"

namespace {

using gpu_skinning_test::InitialisedLibrary;
using gpu_skinning_test::MorphMesh;

// The map entry of a vertex that no target moves; affected vertices hold their rank instead.
constexpr uint32_t U = KYX_GPU_SKINNING_UNAFFECTED_VERTEX;

class VertexMap : public InitialisedLibrary {
 protected:
  // The flag picks the entry point: the plain variant has no parameter for tangent deltas. The
  // result is handed back unchecked so that a test can expect either success or a certain refusal.
  kyxGpuSkinningResult map(MorphMesh& mesh, uint32_t maxWidth, uint32_t format, bool tangents = false) {
    // A fill that no small rank equals, so a refused call that wrote the map shows up.
    affected.assign(mesh.vertexCount, 0xABABABAB);
    // Cleared because some tests call this more than once: a tangent range left from the first
    // call would otherwise pass for a result of the second.
    info = {};
    if (tangents) {
      return kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents(
          maxWidth, mesh.vertexCount, mesh.targetCount, format, mesh.pointers(0), mesh.pointers(1), mesh.pointers(2),
          affected.data(), &info);
    }
    return kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(maxWidth, mesh.vertexCount, mesh.targetCount,
                                                                  format, mesh.pointers(0), mesh.pointers(1),
                                                                  affected.data(), &info);
  }

  std::vector<uint32_t> affected;
  kyxGpuSkinningMorphTargetTextureInfo info{};
};

struct DeltaCase {
  float x, y, z;
  bool affected;
};

void PrintTo(const DeltaCase& c, std::ostream* os) {
  *os << c.x << " " << c.y << " " << c.z;
}

class NonzeroDelta : public VertexMap, public ::testing::WithParamInterface<DeltaCase> {};

TEST_P(NonzeroDelta, DecidesWhetherTheVertexIsAffected) {
  MorphMesh mesh(1, 1);
  mesh.set(0, 0, 0, {GetParam().x, GetParam().y, GetParam().z});
  ASSERT_EQ(map(mesh, 16, 0), 0u);
  EXPECT_EQ(info.affectedVertexCount, GetParam().affected ? 1u : 0u);
}

// The threshold is exclusive and applies to the magnitude: 1e-5 of either sign leaves the vertex
// unaffected, 1.1e-5 moves it. NaN counts as moved, which a plain "greater than 1e-5" would miss,
// since comparisons with NaN are false.
INSTANTIATE_TEST_SUITE_P(Deltas, NonzeroDelta,
                         ::testing::Values(DeltaCase{0, 0, 1e-5f, false}, DeltaCase{0, 0, 1.1e-5f, true},
                                           DeltaCase{-1e-5f, 0, 0, false}, DeltaCase{0, -2e-5f, 0, true},
                                           DeltaCase{NAN, 0, 0, true}, DeltaCase{0, 0, 0, false}));

TEST_F(VertexMap, RanksTheAffectedVerticesInMeshOrder) {
  MorphMesh mesh(10, 3);
  // The arguments are attribute, target, vertex and delta, so vertex 2 moves through target 1 and
  // vertex 7 through target 2. Ranks are dense: 2 gets 0 and 7 gets 1, whatever lies between them.
  mesh.set(0, 1, 2, {0.5f, 0, 0});
  mesh.set(1, 2, 7, {0, 0.1f, 0});  // moved only by its normal
  ASSERT_EQ(map(mesh, 16, 0), 0u);
  std::vector<uint32_t> expected(10, U);
  expected[2] = 0;
  expected[7] = 1;
  EXPECT_EQ(affected, expected);
  EXPECT_EQ(info.firstAffectedVertex, 2u);
  EXPECT_EQ(info.lastAffectedVertex, 7u);
  EXPECT_EQ(info.affectedVertexCount, 2u);
  EXPECT_EQ(info.vertexCount, 10u);
  EXPECT_EQ(info.morphTargetCount, 3u);
}

TEST_F(VertexMap, TangentDeltasCountInTheTangentVariantOnly) {
  MorphMesh mesh(4, 1);
  mesh.set(2, 0, 3, {0, 0, 1});
  ASSERT_EQ(map(mesh, 16, 0), 0u);
  EXPECT_EQ(info.affectedVertexCount, 0u);
  ASSERT_EQ(map(mesh, 16, 0, true), 0u);
  EXPECT_EQ(info.affectedVertexCount, 1u);
  EXPECT_EQ(affected[3], 0u);
}

TEST_F(VertexMap, SpansOfOneVertexAndOfNone) {
  MorphMesh one(5, 1);
  one.set(0, 0, 0, {1, 0, 0});
  // First and last are 0 both here and for the empty mesh below, so the count is what tells a lone
  // affected vertex 0 from none.
  ASSERT_EQ(map(one, 16, 0), 0u);
  EXPECT_EQ(info.firstAffectedVertex, 0u);
  EXPECT_EQ(info.lastAffectedVertex, 0u);
  EXPECT_EQ(info.affectedVertexCount, 1u);

  MorphMesh none(5, 1);
  // In this packed format a range is at least 1e-5 once a vertex moves; with none affected it
  // stays 0, like the layout.
  ASSERT_EQ(map(none, 16, 2), 0u);
  EXPECT_EQ(info.firstAffectedVertex, 0u);
  EXPECT_EQ(info.lastAffectedVertex, 0u);
  EXPECT_EQ(info.affectedVertexCount, 0u);
  EXPECT_EQ(info.textureDataSizeInBytes + info.textureWidth + info.textureHeight + info.rowsPerMorphTarget, 0u);
  EXPECT_EQ(info.positionRange[0], 0.0f);
  EXPECT_EQ(affected, std::vector<uint32_t>(5, U));
}

struct PlanCase {
  uint32_t format;
  uint32_t size;
};

void PrintTo(const PlanCase& c, std::ostream* os) {
  *os << "format " << c.format;
}

class TexturePlan : public VertexMap, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(TexturePlan, LaysNineVerticesOutUnderTheMaximumWidth) {
  MorphMesh mesh(12, 2);
  for (uint32_t v = 0; v < 9; ++v) mesh.set(0, 0, v, {0.1f, 0, 0});
  ASSERT_EQ(map(mesh, 4, GetParam().format), 0u);
  // Nine vertices at a width of at most 4 need ceil(9 / 4) = 3 rows, and the width then shrinks to
  // ceil(9 / 3) = 3. Positions and normals make 6 rows per target, and two targets make 12: target
  // 1 gets its rows although it moves nothing.
  EXPECT_EQ(info.textureWidth, 3u);
  EXPECT_EQ(info.textureHeight, 12u);
  EXPECT_EQ(info.rowsPerMorphTarget, 6u);
  EXPECT_EQ(info.textureDataSizeInBytes, GetParam().size);
}

// Sizes are 3 * 12 = 36 texels times the bytes of a texel: 16 for formats 0 and 9, 8 for format 1,
// 4 for formats 2 to 4.
INSTANTIATE_TEST_SUITE_P(Formats, TexturePlan,
                         ::testing::Values(PlanCase{0, 576}, PlanCase{1, 288}, PlanCase{2, 144}, PlanCase{3, 144},
                                           PlanCase{4, 144}, PlanCase{9, 576}));

TEST_F(VertexMap, RangesAreTheFloorUnlessPacked) {
  MorphMesh mesh(3, 2);
  mesh.set(0, 0, 0, {0.1f, 5e-6f, 0});
  mesh.set(0, 1, 1, {-0.25f, 0, 0});
  mesh.set(2, 1, 2, {0, 0, -0.5f});
  ASSERT_EQ(map(mesh, 16, 1, true), 0u);
  for (const float* range : {info.positionRange, info.normalRange, info.tangentRange}) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(range[c], 1e-5f);
  }
  // Packed ranges are the largest magnitude of each component over targets and vertices: x is
  // max(0.1, 0.25) = 0.25. The y peak of 5e-6 is raised to the floor of 1e-5, and so are the
  // normals, which have no deltas.
  ASSERT_EQ(map(mesh, 16, 2, true), 0u);
  EXPECT_EQ(info.positionRange[0], 0.25f);
  EXPECT_EQ(info.positionRange[1], 1e-5f);
  EXPECT_EQ(info.positionRange[2], 1e-5f);
  EXPECT_EQ(info.normalRange[0], 1e-5f);
  EXPECT_EQ(info.tangentRange[2], 0.5f);
  ASSERT_EQ(map(mesh, 16, 2), 0u);  // the plain variant leaves the tangent range 0
  EXPECT_EQ(info.tangentRange[2], 0.0f);
}

TEST_F(VertexMap, ArgumentChecksCollectTheirBits) {
  MorphMesh mesh(4, 1);
  std::vector<uint32_t> out(4);
  // A null pointer gives 0x10 and a bad number 0x8; the zero counts and nulls further down give
  // both, 0x18.
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents(16, 4, 1, 0, mesh.pointers(0),
                                                                              mesh.pointers(1), nullptr, out.data(),
                                                                              &info),
            0x10u);
  EXPECT_EQ(map(mesh, 0, 0), 0x8u);
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(16, 0, 0, 0, nullptr, mesh.pointers(1),
                                                                  out.data(), nullptr),
            0x18u);
  kyxGpuSkinning_Shutdown();
  // The null map still gives 0x10 beside the 0x100 of a library that was shut down, so neither
  // check hides the other.
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(16, 4, 1, 0, mesh.pointers(0), mesh.pointers(1),
                                                                  nullptr, &info),
            0x110u);
}

TEST_F(VertexMap, RefusesMeshesBeyondSixteenBitIndices) {
  // The last index would be 65536, one more than 16 bits hold.
  MorphMesh mesh(65537, 1);
  EXPECT_EQ(map(mesh, 4096, 0), 0x8u);
  EXPECT_EQ(affected[0], 0xABABABABu);  // nothing written
}

TEST_F(VertexMap, RefusesATextureLargerThan32BitSizes) {
  // 65536 affected vertices in one column of 2048 targets x 2 rows of 16 bytes: 4 GiB.
  std::vector<float> moved(65536 * 3, 1.0f);
  // Every target points at the same array, so the plan of exactly 2^32 bytes costs the test 768
  // KiB of deltas. In 32 bits that size would wrap to 0.
  std::vector<const float*> targets(2048, moved.data());
  std::vector<uint32_t> out(65536, 7);
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(1, 65536, 2048, 0, targets.data(), targets.data(),
                                                                  out.data(), &info),
            0x8u);
  EXPECT_EQ(out[0], 7u);
}

}  // namespace
