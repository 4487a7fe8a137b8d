// libkyxgpuskinning: start-up, then atlas packers that place, remove and refuse blocks;
// the packers stay. The encoders keep nothing: the host's frames encode a neutral pose
// into its own memory while another host thread exits.
#include <cstdint>

#include "kyx_gpu_skinning.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

#define GPU_SKINNING(library, name) exportOf<decltype(&::name)>(library, #name)

void start(const platform::DynamicLibrary& library) {
  require(GPU_SKINNING(library, kyxGpuSkinning_Initialize)() == 0, "kyxGpuSkinning_Initialize failed");
}

// A packer of the policy with blocks placed, one removed and one larger than the page.
void makePacker(const platform::DynamicLibrary& library, std::uint32_t policy) {
  const auto add = GPU_SKINNING(library, kyxGpuSkinning_AtlasPackerAddBlock);
  const auto place = GPU_SKINNING(library, kyxGpuSkinning_AtlasPackerResultsForBlock);
  std::uint32_t packer = 0;
  require(GPU_SKINNING(library, kyxGpuSkinning_AtlasPackerCreate)(256, 256, policy, &packer) == 0,
          "packer not created");
  std::uint32_t block = 0;
  for (std::uint32_t size : {60u, 30u, 20u, 100u}) {
    kyxGpuSkinningAtlasBlockResult placed{};
    require(add(packer, size, size / 2, &block) == 0 && place(packer, block, &placed) == 0, "block not placed");
  }
  require(GPU_SKINNING(library, kyxGpuSkinning_AtlasPackerRemoveBlock)(packer, block) == 0, "block not removed");
  std::uint32_t tooLarge = 0;
  require(add(packer, 512, 512, &tooLarge) == 0 && tooLarge == KYX_GPU_SKINNING_INVALID_BLOCK,
          "a block larger than the page was placed");
}

void enterAtlasPacker(const platform::DynamicLibrary& library) {
  makePacker(library, kyxGpuSkinningAtlasPackerPolicy_Runtime);
}

void enterEveryPolicy(const platform::DynamicLibrary& library) {
  makePacker(library, kyxGpuSkinningAtlasPackerPolicy_Runtime);
  makePacker(library, kyxGpuSkinningAtlasPackerPolicy_Offline);
}

// One frame's encode of a four-vertex neutral pose into the host's texture.
void encodeNeutralPose(const platform::DynamicLibrary& library) {
  constexpr std::uint32_t kVertices = 4;
  const float positions[kVertices * 3] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float normals[kVertices * 3] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  kyxGpuSkinningTextureDesc desc{};
  unsigned char texels[1024];
  require(GPU_SKINNING(library, kyxGpuSkinning_NeutralPoseTextureDesc)(64, kVertices, 0, &desc) == 0 &&
              desc.sizeInBytes <= sizeof texels &&
              GPU_SKINNING(library, kyxGpuSkinning_NeutralPoseEncodeTextureData)(
                  &desc, kVertices, positions, normals, nullptr, texels, sizeof texels) == 0,
          "the neutral pose was not encoded");
}

void stop(const platform::DynamicLibrary& library) {
  require(GPU_SKINNING(library, kyxGpuSkinning_Shutdown)() == 0, "kyxGpuSkinning_Shutdown failed");
}

constexpr LibraryState kStates[]{{"atlas_packer", true, enterAtlasPacker},
                                 {"every_policy_encoding", true, enterEveryPolicy, encodeNeutralPose}};

}  // namespace

extern const LibraryDriver kGpuSkinningDriver{"gpu_skinning", nullptr, start, kStates, stop};

}  // namespace lifecycle
