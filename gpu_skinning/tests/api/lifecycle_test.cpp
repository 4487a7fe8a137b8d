/*
 * Checks the library's state rules through its exported functions: what calls answer before
 * initialisation, after shutdown and after a restart. Results are compared as bit patterns, since
 * one answer can carry several conditions at once. The tests depend on the fixture's freshly
 * loaded library, because both the initialised state and the packer id counter live in it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gpu_skinning_library.h"

namespace {

using gpu_skinning_test::GpuSkinningLibrary;

// Adds nothing to the fixture but a suite name. A test here that needs an initialised library must
// call Initialize itself.
class Lifecycle : public GpuSkinningLibrary {};

// Initialize is never called in this test, so the calls run one after another against the library
// as loaded. A new entry point needs a line in the list and a higher count below.
TEST_F(Lifecycle, EveryEntryPointNeedsTheLibraryInitialised) {
  // The lambdas below capture these variables by reference and run only in the loop, so the
  // variables must stay in scope until then.
  uint32_t u32 = 0;
  uint16_t u16[4] = {};
  float f[16] = {};
  const float* deltas[1] = {f};
  uint8_t out[64] = {};
  kyxGpuSkinningTextureDesc texture{1, 1, 16};
  kyxGpuSkinningBufferDesc buffer{16, 1, 0};
  kyxGpuSkinningAtlasBlockResult block{};
  kyxGpuSkinningMorphTargetTextureInfo textureInfo{};
  kyxGpuSkinningMorphTargetBufferMetaData bufferInfo{};
  const uint32_t rect[4] = {0, 0, 1, 1};
  // Three rows of three floats, all inside the 16 floats of f.
  float* rows[3] = {f, f + 3, f + 6};

// Pairs the function's name, used as the failure message, with a lambda that looks up the export
// when it is run, not when the list is built.
#define CALL(name, ...) {#name, [&] { return GPU_SKINNING_EXPORT(name)(__VA_ARGS__); }}
  const std::vector<std::pair<std::string, std::function<kyxGpuSkinningResult()>>> calls = {
      CALL(kyxGpuSkinning_Shutdown),
      CALL(kyxGpuSkinning_SkinnerCreate, 1, 1, nullptr, &u32),
      CALL(kyxGpuSkinning_SkinnerDestroy, 1),
      CALL(kyxGpuSkinning_SkinnerUpdate, 1),
      CALL(kyxGpuSkinning_AtlasPackerCreate, 16, 16, 0, &u32),
      CALL(kyxGpuSkinning_AtlasPackerDestroy, 1),
      CALL(kyxGpuSkinning_AtlasPackerAddBlock, 1, 1, 1, &u32),
      CALL(kyxGpuSkinning_AtlasPackerRemoveBlock, 1, 0),
      CALL(kyxGpuSkinning_AtlasPackerResultsForBlock, 1, 0, &block),
      CALL(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert, 4, 1, 1, 0, deltas, deltas, &u32, &textureInfo),
      CALL(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents, 4, 1, 1, 0, deltas, deltas, deltas,
           &u32, &textureInfo),
      CALL(kyxGpuSkinning_MorphTargetEncodeTextureData, &textureInfo, &u32, 0, deltas, deltas, out),
      CALL(kyxGpuSkinning_MorphTargetEncodeTextureDataWithTangents, &textureInfo, &u32, 0, deltas, deltas, deltas,
           out),
      CALL(kyxGpuSkinning_MorphTargetGetBufferMetaData, 1, 1, 0, deltas, deltas, f, u16, &bufferInfo),
      CALL(kyxGpuSkinning_MorphTargetGetBufferMetaDataWithTangents, 1, 1, 0, deltas, deltas, deltas, f, u16,
           &bufferInfo),
      CALL(kyxGpuSkinning_MorphTargetEncodeBufferData, &bufferInfo, u16, deltas, deltas, out),
      CALL(kyxGpuSkinning_MorphTargetEncodeBufferDataWithTangents, &bufferInfo, u16, deltas, deltas, deltas, out),
      CALL(kyxGpuSkinning_IndirectionTextureInfoTexCoordsSizeInBytes, &u32),
      CALL(kyxGpuSkinning_IndirectionTextureInfoTexelSizeInBytes, &u32),
      CALL(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArrays, rect, 0, 4, 4, f, 1, 0, &u32,
           rows[0], rows[1]),
      CALL(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArraysWithTangents, rect, 0, 4, 4, f, 1, 0,
           &u32, rows[0], rows[1], rows[2]),
      CALL(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureData, 1, 2, 1, f, f, out, 64),
      CALL(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureDataWithTangents, 1, 3, 1, f, f, f, out, 64),
      CALL(kyxGpuSkinning_NeutralPoseTextureDesc, 4, 1, 0, &texture),
      CALL(kyxGpuSkinning_NeutralPoseEncodeTextureData, &texture, 1, f, f, nullptr, out, 64),
      CALL(kyxGpuSkinning_NeutralPoseEncodeBufferData, 1, f, f, f, 0, 0, out, 64),
      CALL(kyxGpuSkinning_NeutralPositionsBufferDesc, 1, 0, &buffer),
      CALL(kyxGpuSkinning_NeutralNormalsBufferDesc, 1, 0, &buffer),
      CALL(kyxGpuSkinning_NeutralTangentsBufferDesc, 1, 0, &buffer),
      CALL(kyxGpuSkinning_EncodeNeutralPositionsBufferData, &buffer, f, u16, out),
      CALL(kyxGpuSkinning_EncodeNeutralNormalsBufferData, &buffer, f, u16, out),
      CALL(kyxGpuSkinning_EncodeNeutralTangentsBufferData, &buffer, f, u16, out),
      CALL(kyxGpuSkinning_JointTextureDesc, 4, 1, &texture),
      CALL(kyxGpuSkinning_JointEncodeTextureData, &texture, 1, u16, f, out, 64),
      CALL(kyxGpuSkinning_JointWeightsBufferDesc, 1, &buffer),
      CALL(kyxGpuSkinning_JointIndicesBufferDesc, 1, 3, &buffer),
      CALL(kyxGpuSkinning_EncodeJointWeightsBufferData, &buffer, f, u16, out),
      CALL(kyxGpuSkinning_EncodeJointIndicesBufferData, &buffer, u16, u16, out),
  };
#undef CALL
  // Catches an entry dropped from the list, which the loop alone would not notice.
  ASSERT_EQ(calls.size(), 38u);  // all but kyxGpuSkinning_Initialize
  // Only the 0x100 bit is tested, because some arguments may add bits of their own; 0x112 would
  // pass as well as 0x100.
  for (const auto& [name, call] : calls) EXPECT_EQ(call() & 0x100u, 0x100u) << name;
  // Here the whole value counts: 0x112 is 0x100 with 0x10 and 0x2 added, so the argument checks
  // report alongside the missing initialisation. The null pointer alone gives 0x110 on the next
  // line, and 0x2 is also the answer for a discarded packer's id further down.
  EXPECT_EQ(GPU_SKINNING_EXPORT(kyxGpuSkinning_AtlasPackerAddBlock)(0, 1, 1, nullptr), 0x112u);
  EXPECT_EQ(GPU_SKINNING_EXPORT(kyxGpuSkinning_IndirectionTextureInfoTexelSizeInBytes)(nullptr), 0x110u);
}

// Covers both ways to be uninitialised: just loaded, and already shut down.
TEST_F(Lifecycle, ShutdownAnswersNotInitialisedTheSecondTime) {
  auto initialize = GPU_SKINNING_EXPORT(kyxGpuSkinning_Initialize);
  auto shutdown = GPU_SKINNING_EXPORT(kyxGpuSkinning_Shutdown);
  EXPECT_EQ(shutdown(), 0x100u);
  ASSERT_EQ(initialize(), 0u);
  EXPECT_EQ(shutdown(), 0u);
  EXPECT_EQ(shutdown(), 0x100u);
}

// Ids are not reused: neither a repeated Initialize nor a full shutdown sets the counter back, so
// an old id cannot come to mean a newer packer.
TEST_F(Lifecycle, PackerIdsStartAtOneAndSurviveRestarts) {
  auto initialize = GPU_SKINNING_EXPORT(kyxGpuSkinning_Initialize);
  auto shutdown = GPU_SKINNING_EXPORT(kyxGpuSkinning_Shutdown);
  auto create = GPU_SKINNING_EXPORT(kyxGpuSkinning_AtlasPackerCreate);
  auto addBlock = GPU_SKINNING_EXPORT(kyxGpuSkinning_AtlasPackerAddBlock);
  uint32_t id = 0;
  uint32_t block = 0;
  ASSERT_EQ(initialize(), 0u);
  ASSERT_EQ(create(64, 64, 0, &id), 0u);
  EXPECT_EQ(id, 1u);
  ASSERT_EQ(create(64, 64, 1, &id), 0u);
  EXPECT_EQ(id, 2u);
  // Initialising again without a shutdown succeeds, yet still empties the set of packers.
  ASSERT_EQ(initialize(), 0u);  // discards both packers
  EXPECT_EQ(addBlock(1, 4, 4, &block), 0x2u);
  ASSERT_EQ(shutdown(), 0u);
  // Exactly 0x100: unlike id 0 in the first test, a nonzero id of a packer that is gone adds no
  // 0x2 while the library is uninitialised.
  EXPECT_EQ(addBlock(2, 4, 4, &block), 0x100u);
  ASSERT_EQ(initialize(), 0u);
  ASSERT_EQ(create(64, 64, 0, &id), 0u);
  // Two packers were created before the restarts, so the next id is 3; a counter that restarted
  // would give 1.
  EXPECT_EQ(id, 3u);
  EXPECT_EQ(shutdown(), 0u);
}

TEST_F(Lifecycle, SkinnerIsNeverAvailable) {
  auto skinnerCreate = GPU_SKINNING_EXPORT(kyxGpuSkinning_SkinnerCreate);
  // An arbitrary nonzero value, so that a write by the failing create would show.
  uint32_t handle = 77;
  // Before initialisation the answer holds 0x100 and 0x200 together, plus the bits 0x10 and 0x8
  // for these arguments: 0x318 in all.
  EXPECT_EQ(skinnerCreate(0, 1, nullptr, nullptr), 0x318u);
  ASSERT_EQ(GPU_SKINNING_EXPORT(kyxGpuSkinning_Initialize)(), 0u);
  // With the library initialised and these arguments only 0x200 is left, and the handle must stay
  // untouched.
  EXPECT_EQ(skinnerCreate(4, 4, nullptr, &handle), 0x200u);
  EXPECT_EQ(handle, 77u);
  // Handle 0 adds 0x2 to the 0x200, while the nonzero handle 3 on the next line gets 0x200 alone.
  EXPECT_EQ(GPU_SKINNING_EXPORT(kyxGpuSkinning_SkinnerDestroy)(0), 0x202u);
  EXPECT_EQ(GPU_SKINNING_EXPORT(kyxGpuSkinning_SkinnerUpdate)(3), 0x200u);
  GPU_SKINNING_EXPORT(kyxGpuSkinning_Shutdown)();
}

}  // namespace
