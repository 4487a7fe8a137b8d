#pragma once

#include <zstd.h>

#include <cstddef>

#include "cache/compressed_frame.h"

namespace kyxavatar {

// The time and size rules of web transfers. One record, so that tests can shorten them.
// A loader reads the connect time-out and the two body limits when it is made, the rest
// when each transfer starts.
struct TransferLimits {
  long connectTimeoutMs = 5000;
  // The whole of a specification request.
  long specificationTimeoutMs = 5000;
  // Other transfers fail once an attempt, over all its legs, received fewer body bytes
  // than this many per second in any window of that many seconds.
  long lowSpeedBytesPerSecond = 60;
  long lowSpeedSeconds = 30;
  // A leg fails once its header lines, trailers included, pass this.
  std::size_t maxHeaderBytes = std::size_t{1} << 20;
  // A transfer fails once its body, counted as decoded, passes this: the largest
  // compressed frame of the largest asset the runtime decodes (about 15.06 MiB).
  std::size_t maxBodyBytes = ZSTD_COMPRESSBOUND(kMaxAssetFrameSize);
  // All bodies in flight together: the four downloads' limits, with room for graph
  // answers. The transfer whose bytes would pass it fails when its host holds its share
  // of it; otherwise the host holding the most makes room.
  std::size_t bodyBudgetBytes = std::size_t{128} << 20;
};

TransferLimits& HttpTransferLimits();

}  // namespace kyxavatar
