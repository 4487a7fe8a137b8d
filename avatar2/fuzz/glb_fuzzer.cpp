// GLB models (glTF binary), through the parser the asset loader picks for "avatar.glb".
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseAsset("zip://models/avatar.glb", data, size);
  return 0;
}
