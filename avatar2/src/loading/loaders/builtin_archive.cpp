/*
 * Embeds an archive file in read-only data between two hidden labels and hands it out as a span
 * over those bytes, without a copy.
 */
#include "loading/loaders/builtin_archive.h"

// The archive is written by the build's generator and embedded as raw bytes.
__asm__(
    ".pushsection .rodata.kyx_builtin_archive, \"a\", @progbits\n"
    ".balign 16\n"
    ".globl kyx_builtin_archive_begin\n"
    ".hidden kyx_builtin_archive_begin\n"
    "kyx_builtin_archive_begin:\n"
    ".incbin \"" KYX_BUILTIN_ARCHIVE_FILE "\"\n"
    ".globl kyx_builtin_archive_end\n"
    ".hidden kyx_builtin_archive_end\n"
    "kyx_builtin_archive_end:\n"
    ".popsection\n");

extern "C" {
// Declared as arrays, since the labels mark the bytes themselves; a pointer declaration would read
// the archive's first bytes as an address.
extern const std::uint8_t kyx_builtin_archive_begin[] __attribute__((visibility("hidden")));
extern const std::uint8_t kyx_builtin_archive_end[] __attribute__((visibility("hidden")));
}

namespace loading::loaders {

std::span<const std::uint8_t> builtinArchive() {
  return {kyx_builtin_archive_begin, static_cast<std::size_t>(kyx_builtin_archive_end - kyx_builtin_archive_begin)};
}

}  // namespace loading::loaders
