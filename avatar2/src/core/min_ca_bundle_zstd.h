#pragma once

#include <cstddef>
#include <span>

namespace ca_bundle {

// The built-in bundle as compressed at build time: one zstd frame.
std::span<const std::byte> minCaBundleFrame();

}  // namespace ca_bundle
