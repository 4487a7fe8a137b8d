// Runtime-rig animation clips, through the parser the asset loader picks for "wave.anim".
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseAsset("zip://clips/wave.anim", data, size);
  return 0;
}
