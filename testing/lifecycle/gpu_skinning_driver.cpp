// libkyxgpuskinning: start-up, then an atlas packer that places a few blocks; the
// packer stays.
#include "kyx_gpu_skinning.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

void start(const platform::DynamicLibrary& library) {
  require(exportOf<decltype(&kyxGpuSkinning_Initialize)>(library, "kyxGpuSkinning_Initialize")() == 0,
          "kyxGpuSkinning_Initialize failed");
}

void enterAtlasPacker(const platform::DynamicLibrary& library) {
  const auto create = exportOf<decltype(&kyxGpuSkinning_AtlasPackerCreate)>(library, "kyxGpuSkinning_AtlasPackerCreate");
  const auto add = exportOf<decltype(&kyxGpuSkinning_AtlasPackerAddBlock)>(library, "kyxGpuSkinning_AtlasPackerAddBlock");
  const auto place = exportOf<decltype(&kyxGpuSkinning_AtlasPackerResultsForBlock)>(
      library, "kyxGpuSkinning_AtlasPackerResultsForBlock");
  std::uint32_t packer = 0;
  require(create(256, 256, kyxGpuSkinningAtlasPackerPolicy_Runtime, &packer) == 0, "packer not created");
  for (std::uint32_t size : {60u, 30u, 20u, 100u}) {
    std::uint32_t block = 0;
    kyxGpuSkinningAtlasBlockResult placed{};
    require(add(packer, size, size / 2, &block) == 0 && place(packer, block, &placed) == 0, "block not placed");
  }
}

void stop(const platform::DynamicLibrary& library) {
  require(exportOf<decltype(&kyxGpuSkinning_Shutdown)>(library, "kyxGpuSkinning_Shutdown")() == 0,
          "kyxGpuSkinning_Shutdown failed");
}

constexpr LibraryState kStates[]{{"atlas_packer", true, enterAtlasPacker}};

}  // namespace

extern const LibraryDriver kGpuSkinningDriver{"gpu_skinning", nullptr, start, kStates, stop};

}  // namespace lifecycle
