#pragma once

#include <zstd.h>

#include <cstddef>

#include "cache/compressed_frame.h"

namespace kyxavatar {

// The time and size rules of web transfers. One record, so that tests can shorten them.
// A loader reads the connect time-out and the body budget when it is made, the rest
// when each transfer starts.
struct TransferLimits {
  long connectTimeoutMs = 5000;
  // The whole of a specification request.
  long specificationTimeoutMs = 5000;
  // Other transfers fail when slower than this many bytes per second for that long.
  long lowSpeedBytesPerSecond = 60;
  long lowSpeedSeconds = 30;
  // A transfer fails once its body, counted as decoded, passes this: the largest
  // compressed frame of the largest asset the runtime decodes (about 15.06 MiB).
  std::size_t maxBodyBytes = ZSTD_COMPRESSBOUND(kMaxAssetFrameSize);
  // All bodies in flight together: the four downloads' limits, with room for graph
  // answers. The transfer whose bytes would pass it fails; the others go on.
  std::size_t bodyBudgetBytes = std::size_t{128} << 20;
};

TransferLimits& HttpTransferLimits();

}  // namespace kyxavatar
