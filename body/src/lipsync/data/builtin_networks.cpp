// The built-in network pairs and their normalisation tables, fitted by the
// network generator, kept in the tree and embedded as raw bytes.
#include <cstddef>
#include <span>

#include "lipsync/builtin_networks.h"
#include "built_paths.h"
#include "platform/no_destructor.h"

// Expands to string literals that join into one assembly text, with the symbol stringised into its
// section and label names. The file argument must itself be a string literal or a macro for one.
// The 16-byte alignment also lets floats() read a table in place as float values.
#define KYX_EMBED(symbol, file)               \
  ".pushsection .rodata." #symbol ", \"a\", @progbits\n" \
  ".balign 16\n"                               \
  ".globl " #symbol "_begin\n"                 \
  ".hidden " #symbol "_begin\n"                \
  #symbol "_begin:\n"                          \
  ".incbin \"" file "\"\n"                     \
  ".globl " #symbol "_end\n"                   \
  ".hidden " #symbol "_end\n"                  \
  #symbol "_end:\n"                            \
  ".popsection\n"

__asm__(KYX_EMBED(kyx_viseme_init, KYX_LIPSYNC_NETWORKS_DIR "/viseme_init.pb")
        KYX_EMBED(kyx_viseme_predict, KYX_LIPSYNC_NETWORKS_DIR "/viseme_predict.pb")
        KYX_EMBED(kyx_viseme_mean, KYX_LIPSYNC_NETWORKS_DIR "/viseme_mean.f32")
        KYX_EMBED(kyx_viseme_std, KYX_LIPSYNC_NETWORKS_DIR "/viseme_std.f32")
        KYX_EMBED(kyx_laughter_init, KYX_LIPSYNC_NETWORKS_DIR "/laughter_init.pb")
        KYX_EMBED(kyx_laughter_predict, KYX_LIPSYNC_NETWORKS_DIR "/laughter_predict.pb")
        KYX_EMBED(kyx_laughter_mean, KYX_LIPSYNC_NETWORKS_DIR "/laughter_mean.f32")
        KYX_EMBED(kyx_laughter_std, KYX_LIPSYNC_NETWORKS_DIR "/laughter_std.f32"));

// Declares the label pair that KYX_EMBED defines for the same symbol; a name used here without a
// matching embed fails at link time.
#define KYX_DECLARE(symbol)                                                           \
  extern const std::byte symbol##_begin[] __attribute__((visibility("hidden"))); \
  extern const std::byte symbol##_end[] __attribute__((visibility("hidden")));

extern "C" {
// C linkage keeps the names unmangled, as the assembly labels are written.
KYX_DECLARE(kyx_viseme_init)
KYX_DECLARE(kyx_viseme_predict)
KYX_DECLARE(kyx_viseme_mean)
KYX_DECLARE(kyx_viseme_std)
KYX_DECLARE(kyx_laughter_init)
KYX_DECLARE(kyx_laughter_predict)
KYX_DECLARE(kyx_laughter_mean)
KYX_DECLARE(kyx_laughter_std)
}

namespace LipSync {

namespace {

std::size_t bytes(const std::byte* begin, const std::byte* end) { return static_cast<std::size_t>(end - begin); }

// Copies the table out in the machine's own float layout. The division keeps whole values only:
// 128 bytes give 32 floats, and 130 bytes would give 32 as well.
std::vector<float> floats(const std::byte* begin, const std::byte* end) {
  const auto* first = reinterpret_cast<const float*>(begin);
  return std::vector<float>(first, first + bytes(begin, end) / sizeof(float));
}

}  // namespace

// The buffers point directly into the embedded data, which lasts as long as the loaded binary, so
// the caller has nothing to free. The initialisation network comes first, then the prediction
// network, each followed by its size in bytes.
NetDefBuffers builtinVisemeNetwork() {
  return {kyx_viseme_init_begin, bytes(kyx_viseme_init_begin, kyx_viseme_init_end), kyx_viseme_predict_begin,
          bytes(kyx_viseme_predict_begin, kyx_viseme_predict_end)};
}

NetDefBuffers builtinLaughterNetwork() {
  return {kyx_laughter_init_begin, bytes(kyx_laughter_init_begin, kyx_laughter_init_end), kyx_laughter_predict_begin,
          bytes(kyx_laughter_predict_begin, kyx_laughter_predict_end)};
}

const BuiltinNormalisation& builtinVisemeNormalisation() {
  // Built on the first call, once even with concurrent callers, and later calls return the same
  // table.
  static const platform::NoDestructor<BuiltinNormalisation> table(BuiltinNormalisation{
      floats(kyx_viseme_mean_begin, kyx_viseme_mean_end), floats(kyx_viseme_std_begin, kyx_viseme_std_end)});
  return *table;
}

// A context that uses this table needs as many entries in each vector as its extractor has
// coefficients; BaseContextTCN::initialize throws otherwise.
const BuiltinNormalisation& builtinLaughterNormalisation() {
  static const platform::NoDestructor<BuiltinNormalisation> table(BuiltinNormalisation{
      floats(kyx_laughter_mean_begin, kyx_laughter_mean_end), floats(kyx_laughter_std_begin, kyx_laughter_std_end)});
  return *table;
}

}  // namespace LipSync
