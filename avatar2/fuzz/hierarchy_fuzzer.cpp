// Animation hierarchies, through the parser the asset loader picks for "skeleton.hier".
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseAsset("zip://rig/skeleton.hier", data, size);
  return 0;
}
