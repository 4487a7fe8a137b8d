#pragma once

#include <cstdint>

namespace download_share {

// The part of `total` (slots or bytes) that one of `hosts` hosts with work may hold: an
// equal split, the remainder one apiece to the hosts that asked first. rank is the
// host's place among them in the order they asked, 0 for the first.
constexpr std::uint64_t fairShare(std::uint64_t total, std::uint64_t hosts, std::uint64_t rank) {
  if (hosts == 0) return total;
  return total / hosts + (rank < total % hosts ? 1 : 0);
}

}  // namespace download_share
