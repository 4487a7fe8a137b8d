// Zipped animation sets, through the parser the asset loader picks for "set.anim.zip".
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseAsset("zip://clips/set.anim.zip", data, size);
  return 0;
}
