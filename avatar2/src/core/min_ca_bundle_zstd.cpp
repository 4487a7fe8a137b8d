#include "core/min_ca_bundle_zstd.h"

// The frame is written by the build's bundle generator and embedded as raw bytes.
__asm__(
    ".pushsection .rodata.kyx_min_ca_bundle, \"a\", @progbits\n"
    ".balign 16\n"
    ".globl kyx_min_ca_bundle_begin\n"
    ".hidden kyx_min_ca_bundle_begin\n"
    "kyx_min_ca_bundle_begin:\n"
    ".incbin \"" KYX_MIN_CA_BUNDLE_FILE "\"\n"
    ".globl kyx_min_ca_bundle_end\n"
    ".hidden kyx_min_ca_bundle_end\n"
    "kyx_min_ca_bundle_end:\n"
    ".popsection\n");

extern "C" {
extern const std::byte kyx_min_ca_bundle_begin[] __attribute__((visibility("hidden")));
extern const std::byte kyx_min_ca_bundle_end[] __attribute__((visibility("hidden")));
}

namespace ca_bundle {

std::span<const std::byte> minCaBundleFrame() {
  return {kyx_min_ca_bundle_begin, static_cast<std::size_t>(kyx_min_ca_bundle_end - kyx_min_ca_bundle_begin)};
}

}  // namespace ca_bundle
