// Zstandard-compressed GLB models, through the parser the asset loader picks for "avatar.glb.zst".
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseAsset("zip://models/avatar.glb.zst", data, size);
  return 0;
}
