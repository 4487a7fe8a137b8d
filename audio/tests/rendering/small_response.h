#pragma once

#include "geometric/block_allocator.h"
#include "propagation/energy_response.h"

namespace rendering_test {

// A response small enough to check by hand: fine bins (flag bit 0) of 10 samples at
// 1000 samples a second, a coarse histogram at 100 records a second and a path map
// (bit 1), its blocks from the allocator.
inline void smallResponse(kyxa::EnergyResponse& r, kyxa::BlockAllocator& allocator) {
  r.flags = 3;
  r.binAllocator = r.coarseAllocator = &allocator;
  r.samplesPerBin = 10;
  r.reciprocalSamplesPerBin = 0.1f;
  r.fineRate = 1000.0f;
  r.coarseRate = 100.0f;
}

}  // namespace rendering_test
