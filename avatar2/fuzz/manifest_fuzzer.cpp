// Manifest documents (JSON) applied over those read before, as the manifest facet applies
// each manifest file it loads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "loading/specification/manifest_assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  asset::specification::ManifestAssets assets;
  assets.apply(json, "zip://Manifest_Fuzz.json");
  // A second manifest over the first, as a later archive's manifest lands.
  assets.apply(json, "zip://Manifest_Fuzz.json");
  return 0;
}
