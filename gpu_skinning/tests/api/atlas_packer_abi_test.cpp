#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "gpu_skinning_library.h"

namespace {

using gpu_skinning_test::GpuSkinningLibrary;

class AtlasPackerAbi : public GpuSkinningLibrary {};

// Hosts may call from any thread: packers on separate threads keep their own ids
// and pages while other threads create and destroy packers.
TEST_F(AtlasPackerAbi, ThreadsPackIntoTheirOwnPackers) {
  auto create = GPU_SKINNING_EXPORT(kyxGpuSkinning_AtlasPackerCreate);
  auto destroy = GPU_SKINNING_EXPORT(kyxGpuSkinning_AtlasPackerDestroy);
  auto addBlock = GPU_SKINNING_EXPORT(kyxGpuSkinning_AtlasPackerAddBlock);
  auto results = GPU_SKINNING_EXPORT(kyxGpuSkinning_AtlasPackerResultsForBlock);
  ASSERT_EQ(GPU_SKINNING_EXPORT(kyxGpuSkinning_Initialize)(), 0u);

  constexpr uint32_t kBlocks = 200;
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      uint32_t packer = 0;
      if (create(128, 128, t % 2, &packer) != 0) ++failures[t];
      for (uint32_t i = 0; i < kBlocks; ++i) {
        uint32_t block = 0;
        if (addBlock(packer, 16, 16, &block) != 0 || block != i) ++failures[t];
        uint32_t scratch = 0;
        if (create(8, 8, 0, &scratch) != 0 || destroy(scratch) != 0) ++failures[t];
      }
      kyxGpuSkinningAtlasBlockResult last{};
      // 64 blocks of 16 x 16 fill a 128 x 128 page: block 199 is on page 3.
      if (results(packer, kBlocks - 1, &last) != 0 || last.page != 3) ++failures[t];
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
  EXPECT_EQ(GPU_SKINNING_EXPORT(kyxGpuSkinning_Shutdown)(), 0u);
}

}  // namespace
