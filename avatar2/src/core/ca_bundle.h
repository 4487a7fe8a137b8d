#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ca_bundle {

// Unpacked bundle text, from the process's default heap (malloc), not from the
// runtime's memory hooks. Both fields are zero when loading failed.
struct Bundle {
  std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
};

// Unpacks one zstd frame whose header records its content size. Failures print
// their message to standard error and answer an empty bundle.
Bundle loadCaBundle(std::span<const std::byte> frame);

// Unpacks the built-in bundle.
Bundle loadMinCaBundle();

// Releases the data and zeroes the size.
void freeMinCaBundle(Bundle& bundle);

}  // namespace ca_bundle
