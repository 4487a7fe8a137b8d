/*
 * Compares and hashes load keys by the URI and seven of the load settings.
 */
#include "loading/load_key.h"

#include <array>
#include <cstdint>

#include "core/names/fnv1a.h"

namespace loading {

namespace {

// Equality and hash both read this list, which keeps equal keys at equal hashes; a field added
// here takes part in both.
std::array<std::uint32_t, 7> keyFields(const kyxAvatar2EntityLoadSettings& s) {
  return {s.lodFlags, s.manifestationFlags, s.viewFlags, s.subMeshInclusionFlags,
          s.quality,  s.maxTextureMemoryBytes, s.numLodsWithMorphs};
}

}  // namespace

bool LoadKey::operator==(const LoadKey& other) const {
  return uri == other.uri && keyFields(settings) == keyFields(other.settings);
}

std::size_t LoadKeyHash::operator()(const LoadKey& key) const {
  std::uint64_t hash = names::detail::fnv1a(key.uri);
  for (const std::uint32_t field : keyFields(key.settings)) {
    for (int byte = 0; byte < 4; ++byte) {
      // Bytes go in lowest first: 0x1F is mixed in as 1F, 00, 00, 00.
      hash ^= (field >> (8 * byte)) & 0xFF;
      hash *= names::detail::kFnvPrime;
    }
  }
  return static_cast<std::size_t>(hash);
}

}  // namespace loading
