/*
 * Drives the atlas packer through its C interface, where packers and blocks are named by numeric
 * ids and results come back through out pointers beside a status word that is zero on success. The
 * fixture's helpers create a packer, add a block and read its placement, and expect a zero status
 * each time, so calls that should return an error bit go to the interface directly. Block ids
 * count up from 0 within a packer, so the order of the size tables decides both ids and
 * placements.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "initialised_library.h"
#include "kyx_gpu_skinning.h"

namespace {

using gpu_skinning_test::InitialisedLibrary;

// A tuple lets gtest compare and print a whole result at once, in the order x, y, width, height,
// page that the expected placements use.
auto fields(const kyxGpuSkinningAtlasBlockResult& r) { return std::make_tuple(r.x, r.y, r.width, r.height, r.page); }

class AtlasPacker : public InitialisedLibrary {
 protected:
  // A failed EXPECT does not end the test, so after a failure the caller goes on with id 0, which
  // the packer calls refuse with 0x2.
  uint32_t create(uint32_t width, uint32_t height, uint32_t policy) {
    uint32_t id = 0;
    EXPECT_EQ(kyxGpuSkinning_AtlasPackerCreate(width, height, policy, &id), 0u);
    return id;
  }
  // A block too large for the page passes this status check as well; its refusal shows only in the
  // returned id.
  uint32_t add(uint32_t packer, uint32_t width, uint32_t height) {
    uint32_t block = 0;
    EXPECT_EQ(kyxGpuSkinning_AtlasPackerAddBlock(packer, width, height, &block), 0u);
    return block;
  }
  std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t> placement(uint32_t packer, uint32_t block) {
    kyxGpuSkinningAtlasBlockResult result{};
    EXPECT_EQ(kyxGpuSkinning_AtlasPackerResultsForBlock(packer, block, &result), 0u);
    return fields(result);
  }
};

using Placement = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;

// The 20 x 30 block comes back turned as 30 x 20. The 50 x 15 block then goes into the gap under
// the first block, y 20 to 35. The blocks reach down to y 60, so 61 more rows do not fit in the
// remaining 40 and page 1 opens.
TEST_F(AtlasPacker, RuntimePolicyReproducesItsSequenceAndOpensAPage) {
  const uint32_t packer = create(100, 100, kyxGpuSkinningAtlasPackerPolicy_Runtime);
  const uint32_t sizes[][2] = {{60, 20}, {30, 40}, {20, 30}, {50, 15}, {100, 61}};
  const Placement expected[] = {
      {0, 0, 60, 20, 0}, {60, 0, 30, 40, 0}, {0, 40, 30, 20, 0}, {0, 20, 50, 15, 0}, {0, 0, 100, 61, 1}};
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(add(packer, sizes[i][0], sizes[i][1]), i);
    EXPECT_EQ(placement(packer, i), expected[i]) << i;
  }
}

// The 10 x 10 block fills the width of the strip right of the second block, at x 60 + 30 = 90. The
// last block needs an empty page, which page 0 no longer is.
TEST_F(AtlasPacker, OfflinePolicyReproducesItsSequence) {
  const uint32_t packer = create(100, 100, kyxGpuSkinningAtlasPackerPolicy_Offline);
  const uint32_t sizes[][2] = {{60, 20}, {30, 40}, {40, 60}, {10, 10}, {100, 100}};
  const Placement expected[] = {
      {0, 0, 60, 20, 0}, {60, 0, 30, 40, 0}, {0, 40, 40, 60, 0}, {90, 0, 10, 10, 0}, {0, 0, 100, 100, 1}};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(placement(packer, add(packer, sizes[i][0], sizes[i][1])), expected[i]);
}

TEST_F(AtlasPacker, PageSizedBlocksTakeAPageEach) {
  const uint32_t packer = create(256, 256, kyxGpuSkinningAtlasPackerPolicy_Offline);
  EXPECT_EQ(add(packer, 256, 256), 0u);
  EXPECT_EQ(add(packer, 256, 256), 1u);
  EXPECT_EQ(placement(packer, 1), (Placement{0, 0, 256, 256, 1}));
}

TEST_F(AtlasPacker, PagesOfTheLargestSidePlaceWithoutOverflow) {
  constexpr uint32_t kSide = 0x7FFFFFFF;
  for (uint32_t policy : {0u, 1u}) {
    const uint32_t packer = create(kSide, kSide, policy);
    EXPECT_EQ(placement(packer, add(packer, kSide, 10)), (Placement{0, 0, kSide, 10, 0}));
    EXPECT_EQ(placement(packer, add(packer, kSide, 10)), (Placement{0, 10, kSide, 10, 0}));
    // The rows above already end at x 0x7FFFFFFF. Adding 3 to that leaves the signed 32-bit range,
    // so an end computed in that type would overflow here.
    EXPECT_EQ(placement(packer, add(packer, 3, 3)), (Placement{0, 20, 3, 3, 0}));
  }
}

TEST_F(AtlasPacker, OversizedBlockAnswersTheInvalidIdAndTakesNoId) {
  const uint32_t packer = create(64, 64, kyxGpuSkinningAtlasPackerPolicy_Runtime);
  EXPECT_EQ(add(packer, 65, 10), KYX_GPU_SKINNING_INVALID_BLOCK);
  EXPECT_EQ(add(packer, 10, 65), KYX_GPU_SKINNING_INVALID_BLOCK);
  kyxGpuSkinningAtlasBlockResult result{};
  // The invalid id has its own bit, 0x4, unlike an id that was not handed out, which gives 0x10000
  // when its result is read.
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerResultsForBlock(packer, KYX_GPU_SKINNING_INVALID_BLOCK, &result), 0x4u);
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerRemoveBlock(packer, KYX_GPU_SKINNING_INVALID_BLOCK), 0x4u);
  EXPECT_EQ(add(packer, 64, 64), 0u);
}

// Removal succeeds but frees nothing for reuse: the old placement stays readable, and an equal
// block gets id 1 and another position.
TEST_F(AtlasPacker, RemovedBlockKeepsItsResultSpaceAndId) {
  const uint32_t packer = create(100, 100, kyxGpuSkinningAtlasPackerPolicy_Offline);
  const uint32_t first = add(packer, 50, 50);
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerRemoveBlock(packer, first), 0u);
  EXPECT_EQ(placement(packer, first), (Placement{0, 0, 50, 50, 0}));
  const uint32_t second = add(packer, 50, 50);
  EXPECT_EQ(second, 1u);
  EXPECT_NE(placement(packer, second), placement(packer, first));
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerRemoveBlock(packer, 77), 0u);  // never handed out: ignored
}

TEST_F(AtlasPacker, UnknownBlockLeavesTheRecordAlone) {
  const uint32_t packer = create(100, 100, kyxGpuSkinningAtlasPackerPolicy_Runtime);
  // Five distinct nonzero values make a write to the record visible, which a zeroed record would
  // not do if the call cleared it.
  kyxGpuSkinningAtlasBlockResult result{1, 2, 3, 4, 5};
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerResultsForBlock(packer, 0, &result), 0x10000u);
  EXPECT_EQ(fields(result), (Placement{1, 2, 3, 4, 5}));
}

TEST_F(AtlasPacker, PackersAreIndependentAndDestroyedOnesUnknown) {
  const uint32_t a = create(100, 100, kyxGpuSkinningAtlasPackerPolicy_Runtime);
  const uint32_t b = create(100, 100, kyxGpuSkinningAtlasPackerPolicy_Runtime);
  EXPECT_EQ(b, a + 1);
  add(a, 40, 40);
  EXPECT_EQ(add(b, 40, 40), 0u);
  EXPECT_EQ(placement(b, 0), (Placement{0, 0, 40, 40, 0}));
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerDestroy(a), 0u);
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerDestroy(a), 0u);  // unknown ids are ignored
  uint32_t block = 0;
  // Destroying an unknown packer is ignored, but using one is an error, reported as 0x2.
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerAddBlock(a, 1, 1, &block), 0x2u);
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerRemoveBlock(a, 0), 0x2u);
  kyxGpuSkinningAtlasBlockResult result{};
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerResultsForBlock(a, 0, &result), 0x2u);
}

// Failures are gathered instead of stopping at the first: 0x8 for a bad value plus 0x10 for a null
// pointer gives 0x18, and packer id 0 adds 0x2 to make 0x1A.
TEST_F(AtlasPacker, ArgumentChecksCollectTheirBits) {
  uint32_t id = 0;
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerCreate(0, 10, 0, nullptr), 0x18u);
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerCreate(10, 10, 2, &id), 0x8u);  // unknown policy refused
  // One more than 0x7FFFFFFF, the side that the largest page test creates successfully.
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerCreate(0x80000000u, 10, 0, &id), 0x8u);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerAddBlock(0, 0, 5, nullptr), 0x1Au);
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerRemoveBlock(0, KYX_GPU_SKINNING_INVALID_BLOCK), 0x6u);
  // The invalid block id adds no 0x4 here, although removal reports it together with 0x2.
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerResultsForBlock(0, KYX_GPU_SKINNING_INVALID_BLOCK, nullptr), 0x12u);
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerDestroy(0), 0x2u);
}

TEST_F(AtlasPacker, InitializeDiscardsPackersAndIdsContinue) {
  const uint32_t before = create(10, 10, 0);
  ASSERT_EQ(kyxGpuSkinning_Initialize(), 0u);
  uint32_t block = 0;
  EXPECT_EQ(kyxGpuSkinning_AtlasPackerAddBlock(before, 1, 1, &block), 0x2u);
  // Because counting goes on across the reset, an id kept from before it does not come to name a
  // new packer.
  EXPECT_EQ(create(10, 10, 1), before + 1);
}

}  // namespace
