#pragma once

namespace kyxavatar {

// The time rules of web transfers. One record, so that tests can shorten them.
struct TransferLimits {
  long connectTimeoutMs = 5000;
  // The whole of a specification request.
  long specificationTimeoutMs = 5000;
  // Other transfers fail when slower than this many bytes per second for that long.
  long lowSpeedBytesPerSecond = 60;
  long lowSpeedSeconds = 30;
};

TransferLimits& HttpTransferLimits();

}  // namespace kyxavatar
