#pragma once

#include <cstdint>

namespace avatar::http {

// The HTTP traffic figures the host reads through kyxAvatar2_QueryNetworkStats.
struct NetworkStats {
  std::uint64_t downloadedBytes = 0;
  std::uint64_t downloadBytesPerSecond = 0;
  std::uint64_t outstandingRequests = 0;
  std::uint64_t activeRequests = 0;
};

}  // namespace avatar::http
