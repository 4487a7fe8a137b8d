// Zipped runtime rigs, through the parser the asset loader picks for "rig.rig.zip".
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseAsset("zip://rig/rig.rig.zip", data, size);
  return 0;
}
