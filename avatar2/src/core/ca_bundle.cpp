#include "core/ca_bundle.h"

#include <zstd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/min_ca_bundle_zstd.h"

namespace ca_bundle {

Bundle loadCaBundle(std::span<const std::byte> frame) {
  const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
  if (size == ZSTD_CONTENTSIZE_UNKNOWN) {
    std::fprintf(stderr, "ZSTD content size error in %s (%d).\n", __FILE__, __LINE__);
    return {};
  }
  if (size == ZSTD_CONTENTSIZE_ERROR) {
    std::fprintf(stderr, "ZSTD content size error uncompressing cert data in %s (%d).\n", __FILE__, __LINE__);
    return {};
  }
  if (size >= (1ull << 32)) {
    std::fprintf(stderr, "Size of cert bundle greater than UINT_MAX, something very wrong %s (%d).\n", __FILE__,
                 __LINE__);
    return {};
  }
  auto* data = static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1));
  if (data == nullptr) {
    std::fprintf(stderr, "Unable to allocate %zu bytes to uncompress CA certs into at %s (%d)\n ",
                 static_cast<std::size_t>(size), __FILE__, __LINE__);
    return {};
  }
  const std::size_t unpacked = ZSTD_decompress(data, size, frame.data(), frame.size());
  if (ZSTD_isError(unpacked) || unpacked == 0 || unpacked != size) {
    std::fprintf(stderr, "Decompression of certs failed at %s(%d)\n", __FILE__, __LINE__);
    std::free(data);
    return {};
  }
  return {data, size};
}

Bundle loadMinCaBundle() { return loadCaBundle(minCaBundleFrame()); }

void freeMinCaBundle(Bundle& bundle) {
  std::free(bundle.data);
  bundle = {};
}

}  // namespace ca_bundle
