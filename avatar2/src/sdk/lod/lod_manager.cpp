/*
 * Builds the LOD manager on the heap and hands the caller sole ownership.
 */
#include "sdk/lod/lod_manager.h"

namespace avatar::LOD {

std::unique_ptr<LODManager> createLODManager() { return std::make_unique<LODManager>(); }

}  // namespace avatar::LOD
