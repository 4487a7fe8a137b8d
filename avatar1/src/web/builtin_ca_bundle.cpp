/*
 * Embeds the PEM file in the binary's read-only data and returns a view between the labels on
 * either side, so nothing is copied or parsed here.
 */
#include "web/builtin_ca_bundle.h"

// The generated PEM file, embedded as it stands.
__asm__(".pushsection .rodata.kyx_avatar1_ca_bundle, \"a\", @progbits\n"
        ".hidden kyx_avatar1_ca_bundle\n.globl kyx_avatar1_ca_bundle\nkyx_avatar1_ca_bundle:\n"
        ".incbin \"" KYX_AVATAR1_CA_BUNDLE_FILE "\"\n"
        ".hidden kyx_avatar1_ca_bundle_end\n.globl kyx_avatar1_ca_bundle_end\nkyx_avatar1_ca_bundle_end:\n"
        ".popsection\n");

extern "C" const char kyx_avatar1_ca_bundle[] __attribute__((visibility("hidden")));
extern "C" const char kyx_avatar1_ca_bundle_end[] __attribute__((visibility("hidden")));

namespace kyxavatar {

std::string_view BuiltinCertificateBundle() {
  // The length comes from the labels, since .incbin adds no terminating zero.
  return {kyx_avatar1_ca_bundle, static_cast<std::size_t>(kyx_avatar1_ca_bundle_end - kyx_avatar1_ca_bundle)};
}

}  // namespace kyxavatar
