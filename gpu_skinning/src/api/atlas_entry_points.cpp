// The atlas packer entry points: argument checks, then work on the registry under
// the library mutex.
#include "api/library_state.h"
#include "kyx_gpu_skinning.h"

using namespace KYX::GpuSkinning;

namespace {

// Both ends count: a side of 1 and a side of exactly kMaxPageSide are accepted, 0 is not.
bool pageSideValid(uint32_t side) { return side != 0 && side <= AtlasPacker::kMaxPageSide; }

bool policyKnown(uint32_t policy) {
  return policy == kyxGpuSkinningAtlasPackerPolicy_Runtime || policy == kyxGpuSkinningAtlasPackerPolicy_Offline;
}

// Runs work(packer) on the packer with the id, or answers InvalidHandle.
template <class Work>
kyxGpuSkinningResult withPacker(uint32_t packerId, Work&& work) {
  // The lookup and the work run under one hold of the mutex, so a destroy on another thread cannot
  // delete the packer while work uses it. The reference must not be kept after the call. An
  // exception from work comes back as EncodeFailed through withRegistry.
  return libraryState().withRegistry([&](PackerRegistry& registry) -> kyxGpuSkinningResult {
    const auto found = registry.find(packerId);
    if (found == registry.end()) return kyxGpuSkinningResult_InvalidHandle;
    return work(*found->second);
  });
}

}  // namespace

extern "C" {

kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerCreate(uint32_t pageWidth, uint32_t pageHeight, uint32_t policy,
                                                      uint32_t* outPackerId) {
  // Faults are gathered as bits, so one answer can name several: before initialisation, a null
  // outPackerId with a zero width gives NotInitialized, NullPointer and InvalidArgument together.
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!outPackerId) result |= kyxGpuSkinningResult_NullPointer;
  if (!pageSideValid(pageWidth) || !pageSideValid(pageHeight) || !policyKnown(policy)) {
    result |= kyxGpuSkinningResult_InvalidArgument;
  }
  if (result) return result;
  // The flag was read without the mutex, so a shutdown may have run since; withRegistry looks
  // again for the registry while holding it.
  return libraryState().withRegistry([&](PackerRegistry& registry) {
    // The packer is made before an id is taken, so a failure here uses up no id and leaves
    // *outPackerId untouched.
    auto packer = AtlasPacker::create(pageWidth, pageHeight, policy);
    // The counter is raised before it is returned, so the first id is 1. Shutdown does not reset
    // it, so ids go on counting after the next initialisation.
    const uint32_t id = libraryState().takePackerId();
    registry.try_emplace(id, std::move(packer));  // after a wrap of the counter the older packer stays
    *outPackerId = id;
    return kyxGpuSkinningResult_Success;
  });
}

kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerDestroy(uint32_t packerId) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (packerId == 0) result |= kyxGpuSkinningResult_InvalidHandle;
  if (result) return result;
  return libraryState().withRegistry([&](PackerRegistry& registry) {
    // Erasing an unknown id does nothing, so destroying the same packer twice succeeds both times.
    // The registry owns the packer, and a found one is deleted here.
    registry.erase(packerId);
    return kyxGpuSkinningResult_Success;
  });
}

kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerAddBlock(uint32_t packerId, uint32_t blockWidth, uint32_t blockHeight,
                                                        uint32_t* outBlockId) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!outBlockId) result |= kyxGpuSkinningResult_NullPointer;
  // Only the zero id is refused before the lock; an unknown id gets the same InvalidHandle from
  // withPacker, but on its own.
  if (packerId == 0) result |= kyxGpuSkinningResult_InvalidHandle;
  if (blockWidth == 0 || blockHeight == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  if (result) return result;
  return withPacker(packerId, [&](AtlasPacker& packer) {
    *outBlockId = packer.addBlock(blockWidth, blockHeight);
    return kyxGpuSkinningResult_Success;
  });
}

kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerRemoveBlock(uint32_t packerId, uint32_t blockId) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (packerId == 0) result |= kyxGpuSkinningResult_InvalidHandle;
  // The block id is compared with the invalid marker only and is not looked up, so an id that was
  // never given out succeeds as long as the packer exists.
  if (blockId == KYX_GPU_SKINNING_INVALID_BLOCK) result |= kyxGpuSkinningResult_InvalidBlock;
  if (result) return result;
  // Blocks are never freed: the block keeps its space, its result and its id.
  return withPacker(packerId, [](AtlasPacker&) { return kyxGpuSkinningResult_Success; });
}

kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerResultsForBlock(uint32_t packerId, uint32_t blockId,
                                                               kyxGpuSkinningAtlasBlockResult* outResult) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (packerId == 0) result |= kyxGpuSkinningResult_InvalidHandle;
  if (!outResult) result |= kyxGpuSkinningResult_NullPointer;
  if (result) return result;
  // Tested after the gathered bits, so it is reported alone: packer id 0 with the invalid block
  // answers just InvalidHandle, where the remove call answers both bits.
  if (blockId == KYX_GPU_SKINNING_INVALID_BLOCK) return kyxGpuSkinningResult_InvalidBlock;
  return withPacker(packerId, [&](AtlasPacker& packer) {
    // An empty answer means the packer has no result for this id; outResult is then left as it
    // was.
    const auto found = packer.resultFor(blockId);
    if (!found) return kyxGpuSkinningResult_BlockNotFound;
    *outResult = *found;
    return kyxGpuSkinningResult_Success;
  });
}

}  // extern "C"
