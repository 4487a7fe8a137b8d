/*
 * Manages the aligned block behind a direct-sound histogram, together with its sizes and summary.
 * The block only grows and is reused when large enough, so emptying and refilling need no new
 * allocation.
 */
#include "propagation/direct_response.h"

#include <cstring>

#include "platform/memory.h"

namespace kyxa {

DirectResponse::~DirectResponse() { freeAligned(data); }

bool DirectResponse::reserveBytes(std::uint32_t bytes) {
  if (byteCapacity >= bytes) return true;
  // The old block is freed first, so its contents are lost on growth. If the allocation fails,
  // data is null and the capacity 0, which leaves the object usable.
  freeAligned(data);
  data = static_cast<float*>(allocateAligned(bytes, 16));
  byteCapacity = data ? bytes : 0;
  return data != nullptr;
}

float* DirectResponse::resize(std::uint32_t count) {
  shOrder = 3;
  // Keeps count * 272 within 32 bits: the largest count is 15790320.
  if (count > UINT32_MAX / kBinBytes) count = UINT32_MAX / kBinBytes;
  binCount = count;
  byteSize = count * kBinBytes;
  if (!reserveBytes(byteSize)) {
    binCount = byteSize = 0;
    return nullptr;
  }
  // A count of 0 on a fresh object reserves successfully without a block.
  if (!data) return nullptr;
  std::memset(data, 0, byteSize);
  return data;
}

bool DirectResponse::assign(const DirectResponse& other) {
  if (this == &other) return true;
  if (!reserveBytes(other.byteSize)) {
    binCount = byteSize = 0;
    return false;
  }
  byteSize = other.byteSize;
  if (other.data && other.byteSize) std::memcpy(data, other.data, other.byteSize);
  binCount = other.binCount;
  shOrder = other.shOrder;
  spare[0] = other.spare[0];
  spare[1] = other.spare[1];
  minimumPathLength = other.minimumPathLength;
  binLength = other.binLength;
  minimumDelay = other.minimumDelay;
  dopplerRatio = other.dopplerRatio;
  std::memcpy(direction, other.direction, sizeof direction);
  flags = other.flags;
  singlePath = other.singlePath;
  return true;
}

void DirectResponse::empty() {
  byteSize = binCount = 0;
  spare[0] = spare[1] = 0;
  minimumPathLength = minimumDelay = dopplerRatio = 0;
  flags = 0;
  singlePath = 0;
}

}  // namespace kyxa
