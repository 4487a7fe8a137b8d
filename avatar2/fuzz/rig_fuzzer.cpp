// Procedural-joint buffers, through the parser the asset loader picks for "arms.rig".
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseAsset("zip://rig/arms.rig", data, size);
  return 0;
}
