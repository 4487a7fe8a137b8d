// Planning and encoding a morph-target texture allocate nothing: this executable's
// global allocation functions count every allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "initialised_library.h"
#include "kyx_gpu_skinning.h"
#include "morph_mesh.h"
#include "platform/cpu_features.h"

namespace {

// Counts calls and not live blocks, so frees don't lower it. Relaxed order is enough because the
// tests use just the difference between two reads. Its constant initial value makes it ready
// before dynamic initialisation, when other globals may already allocate.
std::atomic<std::size_t> allocations{0};

// Returns null on failure, as the nothrow forms below need. A size of zero becomes 1, since
// malloc(0) may return null and allocateOrThrow would take that for a failed allocation.
void* allocate(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

// The plain forms of operator new must not return null, so a failed malloc becomes std::bad_alloc.
void* allocateOrThrow(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// These replacements must be in the global namespace, hence the break in the unnamed one. New and
// delete are replaced together so that memory taken from malloc goes back through free.
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using gpu_skinning_test::InitialisedLibrary;
using gpu_skinning_test::MorphMesh;

class MorphTextureAllocation : public InitialisedLibrary, public ::testing::WithParamInterface<uint32_t> {};

// 30,000 vertices, every third one moved by each target, in both variants.
TEST_P(MorphTextureAllocation, RepeatedEncodingAllocatesNothing) {
  const uint32_t format = GetParam();
  MorphMesh mesh(30000, 4);
  for (uint32_t a = 0; a < 3; ++a) {
    for (uint32_t t = 0; t < mesh.targetCount; ++t) {
      // Targets 0 and 3 start at vertex 0, target 1 at vertex 1 and target 2 at vertex 2, so
      // together they move all 30,000 vertices. The constant y keeps each delta nonzero when a or
      // t is 0.
      for (uint32_t v = t % 3; v < mesh.vertexCount; v += 3) mesh.set(a, t, v, {0.01f * a, -0.02f, 0.03f * t});
    }
  }
  // pointers() rebuilds a vector and may allocate, so the arrays are fetched once, before counting
  // starts.
  const float* const* positions = mesh.pointers(0);
  const float* const* normals = mesh.pointers(1);
  const float* const* tangents = mesh.pointers(2);
  std::vector<uint32_t> map(mesh.vertexCount);
  kyxGpuSkinningMorphTargetTextureInfo info{};
  ASSERT_EQ(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents(
                4096, mesh.vertexCount, mesh.targetCount, format, positions, normals, tangents, map.data(), &info),
            0u);
  std::vector<uint8_t> texture(info.textureDataSizeInBytes);

  const std::size_t before = allocations.load();
  // Both variants write into the texture planned with tangents, which has room for the smaller
  // layout too. The passing ASSERT_EQ checks lie inside the counted stretch, so they mustn't
  // allocate either.
  for (int call = 0; call < 3; ++call) {
    ASSERT_EQ(kyxGpuSkinning_MorphTargetEncodeTextureDataWithTangents(&info, map.data(), format, positions, normals,
                                                                      tangents, texture.data()),
              0u);
    ASSERT_EQ(kyxGpuSkinning_MorphTargetEncodeTextureData(&info, map.data(), format, positions, normals,
                                                          texture.data()),
              0u);
  }
  EXPECT_EQ(allocations.load() - before, 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, MorphTextureAllocation, ::testing::Values(0u, 1u, 2u));

class MorphTexturePlanAllocation : public InitialisedLibrary, public ::testing::WithParamInterface<uint32_t> {};

// The packed formats scan with magnitudes, eight vertices at a time on AVX2: 1001
// vertices (125 groups and a tail), in both variants.
TEST_P(MorphTexturePlanAllocation, PackedFormatsPlanWithoutAllocating) {
  if (!platform::cpuFeatures().avx2) GTEST_SKIP() << "no AVX2";
  const uint32_t format = GetParam();
  MorphMesh mesh(1001, 3);
  for (uint32_t t = 0; t < mesh.targetCount; ++t) {
    // Target t moves attribute t at every fifth vertex from t on. Target 2 therefore touches
    // tangents alone, and its vertices are affected in the second plan below but not in the first.
    for (uint32_t v = t; v < mesh.vertexCount; v += 5) mesh.set(t % 3, t, v, {0.25f, -0.5f * t, 0.0f});
  }
  const float* const* positions = mesh.pointers(0);
  const float* const* normals = mesh.pointers(1);
  const float* const* tangents = mesh.pointers(2);
  std::vector<uint32_t> map(mesh.vertexCount);
  kyxGpuSkinningMorphTargetTextureInfo plain{}, withTangents{};

  // Both plans share one map, and the second overwrites it, so the map checks below concern the
  // tangent variant.
  const std::size_t before = allocations.load();
  ASSERT_EQ(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(4096, mesh.vertexCount, mesh.targetCount, format,
                                                                   positions, normals, map.data(), &plain),
            0u);
  ASSERT_EQ(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents(
                4096, mesh.vertexCount, mesh.targetCount, format, positions, normals, tangents, map.data(),
                &withTangents),
            0u);
  EXPECT_EQ(allocations.load() - before, 0u);
  // The lent map holds the ranks afterwards: vertices 0, 1, 2, 5, 6, 7, ... are moved.
  EXPECT_EQ(withTangents.affectedVertexCount, 601u);
  EXPECT_EQ(map[0], 0u);
  EXPECT_EQ(map[3], KYX_GPU_SKINNING_UNAFFECTED_VERTEX);
  EXPECT_EQ(map[1000], 600u);
  EXPECT_EQ(withTangents.positionRange[0], 0.25f);
  // The magnitude of target 2's y delta, -0.5 * 2.
  EXPECT_EQ(withTangents.tangentRange[1], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Formats, MorphTexturePlanAllocation, ::testing::Values(2u, 3u, 4u));

}  // namespace
